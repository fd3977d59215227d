#include "platform/system/MappedAppend.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// About 230 run-log entries: a room is made 70 times in a 1,000-update
// repair, and a killed run leaves at most this many zero bytes.
constexpr qint64 RoomBytes = 16 * 1024;

// The copy this thread is making into a mapping: the bytes a fault of its
// own may land in, and where to go back to then.
struct GuardedCopy {
    sigjmp_buf back;
    const char *from;
    const char *to;
};
// Constant-initialised, so that the handler reads it without a call.
thread_local GuardedCopy *Copying = nullptr;

struct sigaction Before {}; // SIGBUS's action before ours
bool Installed = false;

// What SIGBUS would have done without us.
void PassOn(int signal, siginfo_t *info, void *context)
{
    if (Before.sa_flags & SA_SIGINFO) {
        Before.sa_sigaction(signal, info, context);
        return;
    }
    if (Before.sa_handler != SIG_DFL && Before.sa_handler != SIG_IGN) {
        Before.sa_handler(signal);
        return;
    }
    // Ignored only when another process sent it; a fault cannot be ignored.
    if (Before.sa_handler == SIG_IGN && info->si_code <= 0)
        return;
    // The default action: the process ends by this very signal. (Not
    // blocked here, SA_NODEFER: raise delivers it at once.)
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void OnBus(int signal, siginfo_t *info, void *context)
{
    GuardedCopy *const copy = Copying;
    const char *const at = static_cast<const char *>(info->si_addr);
    // A fault of the copy itself (si_code > 0: from the kernel, not sent).
    if (copy && info->si_code > 0 && at >= copy->from && at < copy->to) {
        Copying = nullptr;
        siglongjmp(copy->back, 1);
    }
    PassOn(signal, info, context);
}

void Install()
{
    struct sigaction ours {};
    ours.sa_sigaction = OnBus;
    // SA_NODEFER: left by siglongjmp, the handler leaves no signal blocked.
    ours.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&ours.sa_mask);
    Installed = sigaction(SIGBUS, nullptr, &Before) == 0 && sigaction(SIGBUS, &ours, nullptr) == 0;
}

// Whether a fault in a copy comes back to us. Asked before every new room,
// not every copy: once somebody else has taken SIGBUS, no more mapping.
bool Guarded()
{
    static std::once_flag once;
    std::call_once(once, Install);
    struct sigaction now {};
    return Installed && sigaction(SIGBUS, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
           now.sa_sigaction == OnBus;
}

// Copies `size` bytes to `to`, inside the mapping [`from`, `end`); false when
// the system faulted the copy.
bool CopyGuarded(char *to, const char *bytes, size_t size, const char *from, const char *end)
{
    GuardedCopy copy;
    copy.from = from;
    copy.to = end;
    // (No signal mask kept: the handler blocked none.)
    if (sigsetjmp(copy.back, 0) != 0)
        return false;
    Copying = &copy;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, bytes, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    Copying = nullptr;
    return true;
}

bool WriteZeros(int fd, qint64 from, qint64 to)
{
    static const char zeros[RoomBytes] = {};
    while (from < to) {
        const ssize_t n = ::pwrite(fd, zeros, static_cast<size_t>(qMin(to - from, RoomBytes)), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += n;
    }
    return true;
}
} // namespace

MappedAppend::~MappedAppend()
{
    Unmap();
}

void MappedAppend::Unmap()
{
    if (m_map)
        ::munmap(m_map, static_cast<size_t>(m_to - m_from));
    m_map = nullptr;
    m_from = m_to = 0;
}

MappedAppend::Outcome MappedAppend::Put(QFile &file, qint64 at, QByteArrayView bytes)
{
    if (!m_map || at < m_from || at + bytes.size() > m_to) {
        Unmap();
        const int fd = file.handle();
        // Room written after the end of a file that somebody cut short would
        // put zero bytes between its entries.
        struct stat s {};
        if (fd >= 0 && ::fstat(fd, &s) == 0 && s.st_size < at)
            return Outcome::Faulted;
        if (fd < 0 || !Guarded()) {
            Cut(file, at);
            return Outcome::NoRoom;
        }
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        const qint64 from = at / page * page;
        const qint64 to = (at + qMax(qint64(bytes.size()), RoomBytes) + page - 1) / page * page;
        m_hasRoom = true;
        if (!WriteZeros(fd, at, to)) {
            Cut(file, at);
            return Outcome::NoRoom;
        }
        void *map = ::mmap(nullptr, static_cast<size_t>(to - from), PROT_READ | PROT_WRITE, MAP_SHARED, fd, from);
        if (map == MAP_FAILED) {
            Cut(file, at);
            return Outcome::NoRoom;
        }
        m_map = static_cast<char *>(map);
        m_from = from;
        m_to = to;
    }
    if (!CopyGuarded(m_map + (at - m_from), bytes.data(), static_cast<size_t>(bytes.size()), m_map, m_map + (m_to - m_from))) {
        Unmap();
        return Outcome::Faulted;
    }
    return Outcome::Copied;
}

bool MappedAppend::Cut(QFile &file, qint64 at)
{
    Unmap();
    if (!m_hasRoom)
        return true;
    struct stat s {};
    if (file.handle() < 0 || ::fstat(file.handle(), &s) != 0)
        return false;
    if (s.st_size > at && ::ftruncate(file.handle(), at) != 0)
        return false;
    m_hasRoom = false;
    return true;
}
