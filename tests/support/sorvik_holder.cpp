// Stands for the running product in tests:
//   sorvik_holder guard NAME   holds the instance guard NAME
//   sorvik_holder db PATH      keeps the database file PATH attached
//   sorvik_holder copy FROM TO [named]
//                              copies FROM to TO as the backup is made (with
//                              "named", through a named temporary file, as
//                              where there are no nameless files), prints
//                              "copied" or the reason, and ends
//   sorvik_holder peek FOLDER  opens every file that appears in FOLDER the
//                              moment it appears; once its standard input
//                              closes, prints "opened NAME BYTES" for each
//                              one it could open and read, and ends
//   sorvik_holder swap FOLDER PREFIX FROM TO MS
//                              the moment a name starting with PREFIX appears
//                              in FOLDER, waits MS milliseconds, renames FROM
//                              over TO, prints "swapped" and ends
// Prints "ready" once it holds what it was asked to, then holds it until its
// standard input closes or it is killed.
#include "platform/system/FileCopy.h"
#include "platform/system/InstanceGuard.h"
#include "tests/support/Seams.h"
#include "tests/support/UpdateCacheFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Watches FOLDER for names that appear; calls `seen` with each until it
// answers false. Says "ready" once watching.
template <class Seen> bool WatchFolder(const char *folder, bool untilInput, Seen seen)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder, IN_CREATE | IN_MOVED_TO) < 0) {
        std::perror(folder);
        return false;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        pollfd fds[] = {{watch, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        ::poll(fds, untilInput ? 2 : 1, -1);
        if (untilInput && fds[1].revents) {
            char c;
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                return true;
        }
        if (!fds[0].revents)
            continue;
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->len && !seen(QByteArray(event->name)))
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

int Peek(const char *folder)
{
    struct Opened {
        QByteArray name;
        int fd;
    };
    std::vector<Opened> opened;
    const QByteArray base = QByteArray(folder) + '/';
    if (!WatchFolder(folder, true, [&](const QByteArray &name) {
            const int fd = ::open((base + name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                opened.push_back({name, fd});
            return true;
        }))
        return 1;
    for (const Opened &o : opened) {
        qint64 bytes = 0;
        char chunk[65536];
        for (ssize_t n; (n = ::read(o.fd, chunk, sizeof chunk)) > 0;)
            bytes += n;
        std::printf("opened %s %lld\n", o.name.constData(), static_cast<long long>(bytes));
    }
    return 0;
}

int Swap(const char *folder, const QByteArray &prefix, const char *from, const char *to, int ms)
{
    if (!WatchFolder(folder, false, [&](const QByteArray &name) { return !name.startsWith(prefix); }))
        return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (::rename(from, to) != 0) {
        std::perror(from);
        return 1;
    }
    std::printf("swapped\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if ((argc == 4 || (argc == 5 && QByteArray(argv[4]) == "named")) && QByteArray(argv[1]) == "copy") {
        NamelessFileSeam named(argc == 4);
        const SystemError error = CopyFileReplacing(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        std::printf("%s\n", error.Ok() ? "copied" : error.Text().toLocal8Bit().constData());
        return error.Ok() ? 0 : 1;
    }
    if (argc == 3 && QByteArray(argv[1]) == "peek")
        return Peek(argv[2]);
    if (argc == 7 && QByteArray(argv[1]) == "swap")
        return Swap(argv[2], argv[3], argv[4], argv[5], std::atoi(argv[6]));
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s guard NAME | db PATH | copy FROM TO [named] | peek FOLDER | "
                             "swap FOLDER PREFIX FROM TO MS\n", argv[0]);
        return 2;
    }
    const QByteArray what = argv[1];
    const QString target = QString::fromLocal8Bit(argv[2]);
    GuardHandle guard = 0;
    std::unique_ptr<fixture::Connection> connection;
    try {
        if (what == "guard") {
            bool owned = false;
            if (!CreateNamedGuard(target, guard, owned).Ok() || !owned) {
                std::fprintf(stderr, "the guard is held already\n");
                return 1;
            }
        } else if (what == "db") {
            connection = std::make_unique<fixture::Connection>(target);
        } else {
            return 2;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    ReleaseNamedGuard(guard);
    return 0;
}
