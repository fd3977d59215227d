#include "platform/ib/IBSQL.h"

#include "platform/ib/IBClientLibrary.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBErrors.h"
#include "platform/ib/IBTransaction.h"

#include "platform/system/CodePage.h"

QByteArray EncodeForConnection(const QString &text)
{
    std::optional<QByteArray> bytes = ToCodePageExactly(text);
    if (!bytes)
        throw EIBClientError(QStringLiteral("The text cannot be written in the system's code page: %1").arg(text));
    return *bytes;
}

TIBSQL::~TIBSQL()
{
    if (m_database)
        m_database->Detach(this);
}

void TIBSQL::SetDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    if (m_database)
        m_database->Detach(this);
    m_database = database;
    if (m_database)
        m_database->Attach(this);
}

void TIBSQL::ExecQuery()
{
    if (!m_database || !m_database->Connected())
        throw EIBClientError(QStringLiteral("Database not open."));
    if (!m_transaction || !m_transaction->InTransaction())
        throw EIBClientError(QStringLiteral("Transaction not active."));
    const QByteArray text = EncodeForConnection(Text());
    if (text.trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Empty query."));

    // One call rather than a prepare and an execute on a kept handle: that pair
    // cost the client and engine a third more instructions for the same
    // statement (see bench/README.md), and kept it compiled between runs.
    IBStatus status;
    IBClient().isc_dsql_execute_immediate(status, m_database->Handle(), m_transaction->Handle(), 0,
                                          text.constData(), SQL_DIALECT_V6, nullptr);
    status.Check("isc_dsql_execute_immediate");
}
