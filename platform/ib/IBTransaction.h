#pragma once

#include <ibase.h>

class TIBDatabase;

// A transaction on its default database. It never starts by itself and takes
// no parameters, so the engine's defaults (concurrency, wait) apply.
// The destructor rolls back what is still running; it never commits.
class TIBTransaction
{
public:
    TIBTransaction() = default;
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction &) = delete;
    TIBTransaction &operator=(const TIBTransaction &) = delete;

    TIBDatabase *DefaultDatabase() const { return m_database; }
    void SetDefaultDatabase(TIBDatabase *database);

    bool InTransaction() const { return m_handle != 0; }

    // Throws EIBClientError when already active or when the database is not
    // connected; EIBInterBaseError when the engine refuses.
    void StartTransaction();
    // On failure the transaction stays active, so the caller can still roll it back.
    void Commit();
    void Rollback();

    isc_tr_handle *Handle() { return &m_handle; }

private:
    friend class TIBDatabase;
    void ForceRollback() noexcept;

    TIBDatabase *m_database = nullptr;
    isc_tr_handle m_handle = 0;
};
