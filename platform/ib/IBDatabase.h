#pragma once

#include "platform/ib/IBErrors.h"

#include <ibase.h>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TIBTransaction;

// The embedded engine's default page cache is 2,048 pages for a database
// (16 MB at this cache's 8 KB pages), held for the whole run although a
// repair touches only a few pages per update. isc_dpb_num_buffers leaves it
// at 2,048 (the embedded engine runs in its SuperServer mode, one cache per
// database); the per-database setting in isc_dpb_config sets it, for the
// first attachment in the process. A size stored in the database's own
// header still wins. 896 pages (7 MB) hold the four tables of a cache of a
// few thousand updates (744 data pages at 2,000), which a statement scans
// whole where a table lacks its index on UPDATE_ID: with 256 such a repair
// read the tables from the system's file cache again for every statement,
// two and a half times the system time, and with 768 the scans still pushed
// their own pages out. With a list of 100,000 IDs the run stays within
// 20 MB of a run of one; 1,024 pages would not.
inline constexpr int PageCacheBuffers = 896;

// `path` as the client is handed it, or nothing when those bytes would name
// another file (on Windows: a character that the ANSI code page lacks), so
// that it can be asked before anything else is done.
std::optional<QByteArray> DatabasePathForClient(const QString &path);
// The refusal of such a path, naming it.
EIBClientError UnsendableDatabasePath(const QString &path);

// One attachment to a database file, in the manner of the classic component:
// set DatabaseName and Params, then Open. Non-copyable; the destructor detaches
// without committing anything and never throws.
class TIBDatabase
{
public:
    TIBDatabase() = default;
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase &) = delete;
    TIBDatabase &operator=(const TIBDatabase &) = delete;

    // A plain local file path attaches to that file through the embedded engine.
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name) { m_databaseName = name; }

    // "name=value" lines. Only "user_name" and "password" are understood; any
    // other name makes Open fail, so nothing unintended reaches the engine.
    QStringList &Params() { return m_params; }

    // No login prompt is ever shown: the user name and password come from
    // Params, and Open refuses a connection that wants a prompt.
    bool LoginPrompt = false;
    // The transaction a statement on this connection runs in when it has
    // none of its own.
    TIBTransaction *DefaultTransaction = nullptr;

    // Attaches, or throws EIBError (client library missing, file missing,
    // locked, not a database, ...). Opening an open connection does nothing.
    // `check`, when given, runs right before the attach (attached false) and
    // right after it (true): the client library is loaded and everything the
    // attach needs is ready before the first, so that nothing slow comes
    // between what it checks and the attach. Whatever it throws ends Open
    // and is passed on, detached.
    using AttachCheck = std::function<void(bool attached)>;
    void Open(const AttachCheck &check = nullptr);
    // Rolls back what its transactions left running and detaches. Harmless
    // when not connected.
    void Close();
    // No side effects: reads the handle only.
    bool Connected() const { return m_handle != 0; }
    // One database-information request. False without sending anything when not
    // connected; when the request fails the connection is closed at once.
    bool TestConnected();

    isc_db_handle *Handle() { return &m_handle; }

private:
    friend class TIBTransaction;
    void Attach(TIBTransaction *transaction);
    void Detach(TIBTransaction *transaction);
    // Detaches (when connected) and leaves the engine's answer in `status`.
    void DetachFromEngine(IBStatus &status) noexcept;
    void ForceClose() noexcept;

    QString m_databaseName;
    QStringList m_params;
    isc_db_handle m_handle = 0;
    std::vector<TIBTransaction *> m_transactions;
};
