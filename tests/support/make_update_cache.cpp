// Builds a sample update cache for demos, end-to-end tests and benchmarks:
//   sorvik_make_cache PATH [--files N] [--no-index] [--generate PREFIX COUNT] [ID...]
// Each ID gets N rows in FILES_TO_COPY (3 unless told) and one in each other
// table; --generate adds COUNT IDs PREFIX1..PREFIXCOUNT.
//   sorvik_make_cache PATH --rows
// prints what an existing cache holds: for each table, in the repair's
// order, its rows per update ("FILES_TO_COPY: KB2001 20, KB2002 20").
#include "tests/support/UpdateCacheFixture.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

static int PrintRows(const QString &path)
{
    try {
        fixture::Connection cache(path);
        for (const QString &table : fixture::Tables()) {
            const QStringList counts = cache.Column(
                QStringLiteral("SELECT UPDATE_ID || ' ' || CAST(COUNT(*) AS VARCHAR(12)) FROM %1 "
                               "GROUP BY UPDATE_ID ORDER BY UPDATE_ID")
                    .arg(table));
            const QString line = table + QStringLiteral(": ") +
                                 (counts.isEmpty() ? QStringLiteral("no rows") : counts.join(QStringLiteral(", ")));
            std::printf("%s\n", line.toUtf8().constData());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: sorvik_make_cache PATH [--files N] [--no-index] [--generate PREFIX COUNT] [ID...]\n"
                             "       sorvik_make_cache PATH --rows\n");
        return 2;
    }
    const QString path = args.takeFirst();
    if (args == QStringList{QStringLiteral("--rows")})
        return PrintRows(path);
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
