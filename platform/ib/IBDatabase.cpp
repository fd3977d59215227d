#include "platform/ib/IBDatabase.h"

#include "platform/TestSeams.h"

#include "platform/ib/IBClientLibrary.h"
#include "platform/ib/IBErrors.h"
#include "platform/ib/IBTransaction.h"

#include "platform/system/CodePage.h"

#include <algorithm>

namespace {

// Each item is one tag byte and one length byte: a longer value would be cut
// short silently, so it is refused instead.
void AddDpbItem(QByteArray &dpb, char tag, const QString &name, const QByteArray &value)
{
    if (value.size() > 255)
        throw EIBClientError(QStringLiteral("The connection parameter \"%1\" is longer than 255 bytes.").arg(name));
    dpb.append(tag);
    // The length travels as a raw byte: 200 becomes 0xC8, which is negative where char is signed
    // but has the same bits.
    dpb.append(static_cast<char>(value.size()));
    dpb.append(value);
}

QByteArray BuildDpb(const QStringList &params, const IBClientLibrary &client)
{
    QByteArray dpb;
    dpb.append(static_cast<char>(isc_dpb_version1));
    for (const QString &line : params) {
        // Only the first equals sign splits the line, so "password=a=b" gives the value "a=b". The
        // name is trimmed and lowered, the value is taken as it stands, and a line without the
        // sign has an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        // The value itself is never shown: it may be the password.
        const std::optional<QByteArray> value = ToCodePageExactly(eq < 0 ? QString() : line.mid(eq + 1));
        if (!value)
            throw EIBClientError(
                QStringLiteral("The connection parameter \"%1\" cannot be sent in the system's code page.").arg(name));
        if (name == QLatin1String("user_name"))
            AddDpbItem(dpb, isc_dpb_user_name, name, *value);
        else if (name == QLatin1String("password"))
            AddDpbItem(dpb, isc_dpb_password, name, *value);
        else
            throw EIBClientError(QStringLiteral("Unknown connection parameter \"%1\".").arg(name));
    }
    // Older clients (and InterBase's) do not know the item: they go on with
    // the engine's own default.
    if (client.fb_database_crypt_callback)
        AddDpbItem(dpb, isc_dpb_config, QStringLiteral("config"),
                   QByteArrayLiteral("DefaultDbCachePages = ") + QByteArray::number(PageCacheBuffers));
    return dpb;
}

} // namespace

std::optional<QByteArray> DatabasePathForClient(const QString &path)
{
    return FileNameInCodePage(path);
}

EIBClientError UnsendableDatabasePath(const QString &path)
{
    return EIBClientError(
        QStringLiteral("The database name [%1] cannot be sent to the database client in the system's code page.")
            .arg(path));
}

TIBDatabase::~TIBDatabase()
{
    ForceClose();
    // Whoever outlives us must not reach back into a dead connection.
    for (TIBTransaction *t : m_transactions)
        t->m_database = nullptr;
}

namespace {
std::function<void(bool)> &AttachCheckHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

// The test's hook runs on the engine's side of each check: after the one
// before the attach, before the one after it.
void CheckAttach(const TIBDatabase::AttachCheck &check, bool attached)
{
    if (attached && AttachCheckHook())
        AttachCheckHook()(attached);
    check(attached);
    if (!attached && AttachCheckHook())
        AttachCheckHook()(attached);
}
} // namespace

void SetAttachCheckHookForTesting(std::function<void(bool attached)> hook)
{
    AttachCheckHook() = std::move(hook);
}

void TIBDatabase::Open(const AttachCheck &check)
{
    if (Connected())
        return;
    if (LoginPrompt)
        throw EIBClientError(QStringLiteral("No login prompt can be shown: the user name and password are the "
                                            "connection's parameters."));
    const IBClientLibrary &client = IBClient();
    const QByteArray dpb = BuildDpb(m_params, client);
    const std::optional<QByteArray> sendable = DatabasePathForClient(m_databaseName);
    if (!sendable)
        throw UnsendableDatabasePath(m_databaseName);
    const QByteArray &path = *sendable;
    if (path.size() > 32767)
        throw EIBClientError(QStringLiteral("The database name is too long."));

    if (check)
        CheckAttach(check, false);
    IBStatus status;
    isc_db_handle handle = 0;
    client.isc_attach_database(status, static_cast<short>(path.size()), path.constData(), &handle,
                               static_cast<short>(dpb.size()), dpb.constData());
    // A failed attach leaves no usable handle: ours stays at zero.
    status.Check("isc_attach_database");
    m_handle = handle;
    if (check) {
        try {
            CheckAttach(check, true);
        } catch (...) {
            ForceClose();
            throw;
        }
    }
}

void TIBDatabase::Close()
{
    IBStatus status;
    // The handle is zero before the status is checked, so a Close() that throws still leaves the
    // connection closed. When there was none, the status stays all zero and the check passes.
    DetachFromEngine(status);
    status.Check("isc_detach_database");
}

void TIBDatabase::DetachFromEngine(IBStatus &status) noexcept
{
    if (!Connected())
        return;
    // This must come before the detach, while the attachment that the transactions run on still
    // exists. They stay in the list, so they can be started again after another Open().
    for (TIBTransaction *t : m_transactions)
        t->ForceRollback();
    IBClient().isc_detach_database(status, &m_handle);
    // Whatever the engine says, this connection is done with; never retry a detach.
    m_handle = 0;
}

bool TIBDatabase::TestConnected()
{
    if (!Connected())
        return false;
    // The answer itself is not read: the request is made only to see whether the engine still
    // responds.
    const char items[] = {isc_info_ods_version, isc_info_end};
    char answer[64] = {};
    IBStatus status;
    IBClient().isc_database_info(status, &m_handle, static_cast<short>(sizeof items), items,
                                 static_cast<short>(sizeof answer), answer);
    if (status.Failed()) {
        ForceClose();
        return false;
    }
    return true;
}

void TIBDatabase::ForceClose() noexcept
{
    IBStatus ignored;
    DetachFromEngine(ignored);
}

void TIBDatabase::Attach(TIBTransaction *transaction) { m_transactions.push_back(transaction); }

void TIBDatabase::Detach(TIBTransaction *transaction)
{
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), transaction),
                         m_transactions.end());
}
