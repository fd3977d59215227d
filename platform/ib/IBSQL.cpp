#include "platform/ib/IBSQL.h"

#include "platform/ib/IBClientLibrary.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBErrors.h"
#include "platform/ib/IBTransaction.h"

#include "platform/system/CancelOnQuit.h"
#include "platform/system/CodePage.h"

#include <optional>

std::optional<QByteArray> EncodeForConnection(const QString &text)
{
    return ToCodePageExactly(text);
}

TIBTransaction *TIBSQL::Transaction() const
{
    if (m_transaction || !m_database)
        return m_transaction;
    return m_database->DefaultTransaction;
}

void TIBSQL::ExecQuery()
{
    if (!m_database || !m_database->Connected())
        throw EIBClientError(QStringLiteral("Database not open."));
    TIBTransaction *const transaction = Transaction();
    if (!transaction || !transaction->InTransaction())
        throw EIBClientError(QStringLiteral("Transaction not active."));
    const std::optional<QByteArray> sendable = EncodeForConnection(Text());
    if (!sendable)
        throw EIBClientError(QStringLiteral("The text cannot be written in the system's code page: %1").arg(Text()));
    const QByteArray &text = *sendable;
    if (text.trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Empty query."));

    // One call rather than a prepare and an execute on a kept handle: that pair
    // cost the client and engine a third more instructions for the same
    // statement (see bench/README.md), and kept it compiled between runs.
    // A statement that waits for a lock held by another attachment waits as
    // long as that one keeps it (the transaction's default wait): a quit
    // signal stops it through the client's cancel call, made from the thread
    // that takes the signals in. The statement then fails with
    // isc_cancelled and is undone whole by the engine.
    const IBClientLibrary &client = IBClient();
    std::optional<WaitingCall> stoppable;
    if (client.fb_cancel_operation) {
        const isc_db_handle handle = *m_database->Handle();
        stoppable.emplace([&client, handle] {
            IBStatus ignored;
            isc_db_handle target = handle;
            client.fb_cancel_operation(ignored, &target, fb_cancel_raise);
        });
    }
    IBStatus status;
    client.isc_dsql_execute_immediate(status, m_database->Handle(), transaction->Handle(), 0, text.constData(),
                                      SQL_DIALECT_V6, nullptr);
    status.Check("isc_dsql_execute_immediate");
}
