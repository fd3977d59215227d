// Builds a sample update cache for demos, end-to-end tests and benchmarks:
//   sorvik_make_cache PATH [--files N] [--no-index] [--generate PREFIX COUNT] [ID...]
// Each ID gets N rows in FILES_TO_COPY (3 unless told) and one in each other
// table; --generate adds COUNT IDs PREFIX1..PREFIXCOUNT.
#include "tests/support/UpdateCacheFixture.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: sorvik_make_cache PATH [--files N] [--no-index] [--generate PREFIX COUNT] [ID...]\n");
        return 2;
    }
    const QString path = args.takeFirst();
    fixture::CacheLayout layout;
    QStringList ids;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--files") && !args.isEmpty())
            layout.FilesPerUpdate = args.takeFirst().toInt();
        else if (arg == QLatin1String("--no-index"))
            layout.IndexOnUpdateId = false;
        else if (arg == QLatin1String("--generate") && args.size() >= 2) {
            const QString prefix = args.takeFirst();
            const int count = args.takeFirst().toInt();
            for (int i = 1; i <= count; ++i)
                ids << prefix + QString::number(i);
        } else
            ids << arg;
    }
    try {
        fixture::CreateUpdateCache(path, ids, layout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
