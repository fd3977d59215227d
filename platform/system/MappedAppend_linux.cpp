#include "platform/system/MappedAppend.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// About 230 run-log entries: a room is made 70 times in a 1,000-update
// repair, and a killed run leaves at most this many zero bytes.
constexpr qint64 RoomBytes = 16 * 1024;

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

bool MappedAppend::Put(QFile &file, qint64 at, QByteArrayView bytes)
{
    if (!m_map || at < m_from || at + bytes.size() > m_to) {
        Unmap();
        const int fd = file.handle();
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        const qint64 from = at / page * page;
        const qint64 to = (at + qMax(qint64(bytes.size()), RoomBytes) + page - 1) / page * page;
        m_hasRoom = true;
        if (fd < 0 || !WriteZeros(fd, at, to)) {
            Cut(file, at);
            return false;
        }
        void *map = ::mmap(nullptr, static_cast<size_t>(to - from), PROT_READ | PROT_WRITE, MAP_SHARED, fd, from);
        if (map == MAP_FAILED) {
            Cut(file, at);
            return false;
        }
        m_map = static_cast<char *>(map);
        m_from = from;
        m_to = to;
    }
    std::memcpy(m_map + (at - m_from), bytes.data(), static_cast<size_t>(bytes.size()));
    return true;
}

bool MappedAppend::Cut(QFile &file, qint64 at)
{
    Unmap();
    if (!m_hasRoom)
        return true;
    if (file.handle() < 0 || ::ftruncate(file.handle(), at) != 0)
        return false;
    m_hasRoom = false;
    return true;
}
