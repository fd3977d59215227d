/*
 * Starts, commits and rolls back one transaction, with a nonzero m_handle as the mark that it is
 * active. The database keeps a pointer to each transaction set on it, so SetDefaultDatabase() and
 * the destructor keep that list in step. A database destroyed first clears m_database here, which
 * is why it is tested before use.
 */
#include "platform/ib/IBTransaction.h"

#include "platform/ib/IBClientLibrary.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBErrors.h"

TIBTransaction::~TIBTransaction()
{
    ForceRollback();
    if (m_database)
        m_database->Detach(this);
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    if (InTransaction())
        throw EIBClientError(QStringLiteral("Cannot change the database of an active transaction."));
    if (m_database)
        m_database->Detach(this);
    m_database = database;
    if (m_database)
        m_database->Attach(this);
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        throw EIBClientError(QStringLiteral("Transaction is active."));
    if (!m_database || !m_database->Connected())
        throw EIBClientError(QStringLiteral("Database not open."));

    // The transaction-existence block that isc_start_multiple takes, one per database.
    struct
    {
        // The client reads these fields by position, so their order and types must stay.
        isc_db_handle *database;
        ISC_LONG tpbLength;
        const char *tpb;
    } teb = {m_database->Handle(), 0, nullptr};
    IBStatus status;
    // A local handle keeps m_handle at zero when the start fails.
    isc_tr_handle handle = 0;
    IBClient().isc_start_multiple(status, &handle, 1, &teb);
    status.Check("isc_start_multiple");
    m_handle = handle;
}

void TIBTransaction::Commit()
{
    if (!InTransaction())
        throw EIBClientError(QStringLiteral("Transaction is not active."));
    IBStatus status;
    IBClient().isc_commit_transaction(status, &m_handle);
    // This throws before the handle is cleared, so Rollback() still has it after a failed commit.
    status.Check("isc_commit_transaction");
    m_handle = 0;
}

void TIBTransaction::Rollback()
{
    if (!InTransaction())
        throw EIBClientError(QStringLiteral("Transaction is not active."));
    IBStatus status;
    IBClient().isc_rollback_transaction(status, &m_handle);
    // Done with either way: a transaction whose rollback failed is lost to us
    // (its attachment is usually gone), and the engine undoes it when the
    // attachment ends.
    m_handle = 0;
    status.Check("isc_rollback_transaction");
}

void TIBTransaction::ForceRollback() noexcept
{
    if (!InTransaction())
        return;
    IBStatus status;
    // The status is dropped because this runs in destructors and must not throw.
    IBClient().isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
}
