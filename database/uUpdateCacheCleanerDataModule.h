#pragma once

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The tool's one door to the update-cache database: a connection, a
// transaction and a statement wired together, and the few operations the
// repair needs. It reports nothing and catches nothing: every error of the
// database client reaches the caller unchanged.
class TdmUpdateCacheCleaner : public QObject
{
    Q_OBJECT
public:
    explicit TdmUpdateCacheCleaner(QObject *owner);
    ~TdmUpdateCacheCleaner() override;

    TIBDatabase dbUpdateCache;
    TIBTransaction trnsUpdateCache;
    TIBSQL qryUpdateCache;

    // Remembers this module's connection and transaction for UnInitialize.
    void Initialize();
    // Rolls back a running transaction, then closes the connection, of the
    // module that Initialize remembered; does nothing when there is none.
    static void UnInitialize();

    // Only when the transaction is not active: starting an active one is the client's error.
    void StartQueryTransaction();
    // Both do nothing when no transaction is running, so they fit clean-up and error paths.
    void CommitQueryTransaction();
    void RollbackQueryTransaction();
    // The statement's only line becomes `aSQL` without surrounding white space.
    void SetQuerySQL(const QString &aSQL);
    void ExecuteQuery();

    // Deletes every row of the update from UpdateCacheTables, in their order, one
    // committed transaction per table. Answers true or throws; a failure
    // leaves the tables before it done and those after it untouched.
    bool RemoveUpdate(const QString &AUpdateID);

    // The DELETE for one table: the ID always travels as a quoted string literal.
    static QString DeleteStatement(const QString &ATableName, const QString &AUpdateID);

signals:
    // One table of an update is done and committed; the window moves its
    // progress by one step (a direct connection: before the next table starts).
    void TableDone();
    // A line for the run log, each step as it happens; the window writes it
    // (a direct connection: the log holds it before the step that follows).
    void LogLine(const QString &text);
};

// The tables the repair clears, in order (database/UpdateCacheTables.inc).
extern const QStringList UpdateCacheTables;

// The module's two unit-level references, cleared by UnInitialize.
extern TIBDatabase *CurrentDatabase;
extern TIBTransaction *CurrentTransaction;
