#include "database/uUpdateCacheCleanerDataModule.h"

#include "platform/ib/IBErrors.h"
#include "database/SorvikException.h"

#include <QStringBuilder>

const QStringList UpdateCacheTables = {
#include "database/UpdateCacheTables.inc"
};

TIBDatabase *CurrentDatabase = nullptr;
TIBTransaction *CurrentTransaction = nullptr;

TdmUpdateCacheCleaner::TdmUpdateCacheCleaner(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dmUpdateCacheCleaner"));
    dbUpdateCache.LoginPrompt = false;
    dbUpdateCache.DefaultTransaction = &trnsUpdateCache;
    trnsUpdateCache.SetDefaultDatabase(&dbUpdateCache);
    // The statement runs in the connection's default transaction.
    qryUpdateCache.SetDatabase(&dbUpdateCache);
}

TdmUpdateCacheCleaner::~TdmUpdateCacheCleaner()
{
    // A module freed without UnInitialize must not leave the references dangling.
    if (CurrentDatabase == &dbUpdateCache)
        CurrentDatabase = nullptr;
    if (CurrentTransaction == &trnsUpdateCache)
        CurrentTransaction = nullptr;
}

void TdmUpdateCacheCleaner::Initialize()
{
    CurrentDatabase = &dbUpdateCache;
    CurrentTransaction = qryUpdateCache.Transaction();
}

void TdmUpdateCacheCleaner::UnInitialize()
{
    // The transaction first: a connection is never closed under a running one.
    if (CurrentTransaction && CurrentTransaction->InTransaction())
        CurrentTransaction->Rollback();
    CurrentTransaction = nullptr;
    if (CurrentDatabase && CurrentDatabase->Connected())
        CurrentDatabase->Close();
    CurrentDatabase = nullptr;
}

void TdmUpdateCacheCleaner::StartQueryTransaction()
{
    qryUpdateCache.Transaction()->StartTransaction();
}

void TdmUpdateCacheCleaner::CommitQueryTransaction()
{
    if (qryUpdateCache.Transaction()->InTransaction())
        qryUpdateCache.Transaction()->Commit();
}

void TdmUpdateCacheCleaner::RollbackQueryTransaction()
{
    if (qryUpdateCache.Transaction()->InTransaction())
        qryUpdateCache.Transaction()->Rollback();
}

void TdmUpdateCacheCleaner::SetQuerySQL(const QString &aSQL)
{
    qryUpdateCache.SQL.clear();
    qryUpdateCache.SQL.append(aSQL.trimmed());
}

void TdmUpdateCacheCleaner::ExecuteQuery()
{
    qryUpdateCache.ExecQuery();
}

QString TdmUpdateCacheCleaner::DeleteStatement(const QString &ATableName, const QString &AUpdateID)
{
    QString literal = AUpdateID;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Built in one allocation (QStringBuilder): one per table for every update.
    return QStringLiteral("DELETE  FROM ") % ATableName % QStringLiteral("  WHERE UPDATE_ID = '") % literal %
           QLatin1Char('\'');
}

bool TdmUpdateCacheCleaner::RemoveUpdate(const QString &AUpdateID)
{
    // An ID that the connection's code page cannot carry would arrive as some
    // other ID, and could delete another update's rows: refuse it whole.
    if (!EncodeForConnection(AUpdateID)) {
        const QString message = QStringLiteral("The update ID [") + AUpdateID +
                                QStringLiteral("] cannot be sent to the database in its code page; nothing of it "
                                               "was removed.");
        emit LogLine(message);
        throw ESorvikException(message);
    }

    auto RemoveUpdateFromTable = [this](const QString &AUpdateID, const QString &ATableName) -> bool {
        const QString sql = DeleteStatement(ATableName, AUpdateID);
        emit LogLine(QStringLiteral("Start the Transaction."));
        StartQueryTransaction();
        try {
            SetQuerySQL(sql);
            emit LogLine(QStringLiteral("Execute the SQL query."));
            ExecuteQuery();
        } catch (...) {
            // The commit is the clean-up of this step: it runs on failure too,
            // and a failing commit replaces the first error, as any clean-up would.
            emit LogLine(QStringLiteral("Commit the Transaction."));
            CommitQueryTransaction();
            throw;
        }
        emit LogLine(QStringLiteral("Commit the Transaction."));
        CommitQueryTransaction();
        emit TableDone();
        return true;
    };

    for (const QString &table : UpdateCacheTables) {
        RemoveUpdateFromTable(AUpdateID, table);
        emit LogLine(QStringLiteral("Successfully removed update [") % AUpdateID % QStringLiteral("] from table [") %
                       table % QStringLiteral("]."));
    }
    return true;
}
