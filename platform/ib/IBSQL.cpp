#include "platform/ib/IBSQL.h"

#include "platform/ib/IBClientLibrary.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBErrors.h"
#include "platform/ib/IBTransaction.h"

#include <QStringEncoder>

QByteArray EncodeForConnection(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || text.contains(QChar::ReplacementCharacter))
        throw EIBClientError(QStringLiteral("The text cannot be written in the system's code page: %1").arg(text));
    return bytes;
}

TIBSQL::~TIBSQL()
{
    FreeHandle();
    if (m_database)
        m_database->Detach(this);
}

void TIBSQL::SetDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    FreeHandle();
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

    const IBClientLibrary &client = IBClient();
    ISC_STATUS_ARRAY status = {};
    if (m_handle == 0) {
        client.isc_dsql_allocate_statement(status, m_database->Handle(), &m_handle);
        if (status[0] == 1 && status[1] != 0) {
            m_handle = 0;
            CheckStatus(status, "isc_dsql_allocate_statement");
        }
    }
    if (text != m_preparedText) {
        m_preparedText.clear();
        client.isc_dsql_prepare(status, m_transaction->Handle(), &m_handle, 0, text.constData(), SQL_DIALECT_V6,
                                nullptr);
        CheckStatus(status, "isc_dsql_prepare");
        m_preparedText = text;
    }
    client.isc_dsql_execute(status, m_transaction->Handle(), &m_handle, SQL_DIALECT_V6, nullptr);
    CheckStatus(status, "isc_dsql_execute");
}

void TIBSQL::FreeHandle() noexcept
{
    m_preparedText.clear();
    if (m_handle == 0)
        return;
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    m_handle = 0;
}
