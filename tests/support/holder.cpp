// Stands for the running product in tests:
//   sorvik_holder guard NAME   holds the instance guard NAME
//   sorvik_holder db PATH      keeps the database file PATH attached
//   sorvik_holder copy FROM TO copies FROM to TO as the backup is made, prints
//                              "copied" or the reason, and ends
// Prints "ready" once it holds what it was asked to, then holds it until its
// standard input closes or it is killed.
#include "platform/system/FileCopy.h"
#include "platform/system/InstanceGuard.h"
#include "tests/support/UpdateCacheFixture.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "copy") {
        const SystemError error = CopyFileReplacing(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        std::printf("%s\n", error.Ok() ? "copied" : error.Text().toLocal8Bit().constData());
        return error.Ok() ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s guard NAME | db PATH | copy FROM TO\n", argv[0]);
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
