// Builds an update cache for the benchmarks:
//   sorvik_bench_fixture PATH LIST --listed N [--kept M] [--files F] [--no-index] [--seed S]
// N updates whose IDs go to LIST (one a line, CR LF, as the tool reads it) and
// M more that the repair must leave alone, interleaved in the tables as a cache
// that grew over time would hold them. Each update has F rows in FILES_TO_COPY
// and one in each other table, as the test fixtures give it.
#include "tests/support/UpdateCacheFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int IdLength = 38; // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}
// The IDs of one statement travel in one PSQL string, whose limit is 32,765 bytes.
constexpr int UpdatesPerStatement = 800;

// Update IDs look like the GUIDs that the product gives its updates, so that
// index keys have their real length and spread; a fixed seed makes every
// build of the same size hold the same IDs.
class GuidSource
{
public:
    explicit GuidSource(uint64_t seed) : m_state(seed) {}
    QString Next()
    {
        const uint64_t a = Step(), b = Step();
        char text[IdLength + 1];
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                      static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                      static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
        return QString::fromLatin1(text, IdLength);
    }

private:
    uint64_t Step() // splitmix64
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t m_state;
};

// One statement inserts a batch of updates: the same rows that the test
// fixtures insert for one update, for each ID cut from a string of fixed-width IDs.
QString InsertBatch(const QString &ids, int count, int filesPerUpdate)
{
    return QStringLiteral("EXECUTE BLOCK AS "
                          "DECLARE S VARCHAR(%1) = '%2'; "
                          "DECLARE K INTEGER = 0; DECLARE I INTEGER; DECLARE U VARCHAR(%3); "
                          "BEGIN WHILE (K < %4) DO BEGIN "
                          "U = SUBSTRING(S FROM K * %3 + 1 FOR %3); ")
               .arg(UpdatesPerStatement * IdLength)
               .arg(ids)
               .arg(IdLength)
               .arg(count) +
           fixture::InsertRowsOfOneUpdate(QStringLiteral(":U"), QString::number(filesPerUpdate)) +
           QStringLiteral("K = K + 1; END END");
}

int Usage()
{
    std::fprintf(stderr, "usage: sorvik_bench_fixture PATH LIST --listed N [--kept M] [--files F] [--no-index] "
                         "[--seed S]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return Usage();
    const QString path = args.takeFirst();
    const QString listPath = args.takeFirst();
    int listed = -1, kept = 0, files = 20;
    bool index = true;
    uint64_t seed = 1;
    bool ok = true;
    while (!args.isEmpty() && ok) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--no-index"))
            index = false;
        else if (args.isEmpty())
            ok = false;
        else if (arg == QLatin1String("--listed"))
            listed = args.takeFirst().toInt(&ok);
        else if (arg == QLatin1String("--kept"))
            kept = args.takeFirst().toInt(&ok);
        else if (arg == QLatin1String("--files"))
            files = args.takeFirst().toInt(&ok);
        else if (arg == QLatin1String("--seed"))
            seed = args.takeFirst().toULongLong(&ok);
        else
            ok = false;
    }
    if (!ok || listed < 1 || kept < 0 || files < 0)
        return Usage();

    try {
        // The schema without indexes: building them once after the load is
        // much quicker than keeping them up to date row by row.
        fixture::CacheLayout layout;
        layout.IndexOnUpdateId = false;
        fixture::CreateUpdateCache(path, {}, layout);
        fixture::Connection c(path);

        GuidSource listedIds(seed), keptIds(~seed);
        QStringList list;
        list.reserve(listed);
        int madeListed = 0, madeKept = 0;
        while (madeListed < listed || madeKept < kept) {
            QString ids;
            int count = 0;
            while (count < UpdatesPerStatement && (madeListed < listed || madeKept < kept)) {
                // Listed and kept in turn while both last, so neither sits in a block of its own.
                const bool takeListed =
                    madeListed < listed && (madeKept >= kept || (int64_t)madeListed * kept <= (int64_t)madeKept * listed);
                QString id = takeListed ? listedIds.Next() : keptIds.Next();
                if (takeListed) {
                    list << id;
                    ++madeListed;
                } else {
                    ++madeKept;
                }
                ids += id;
                ++count;
            }
            c.Execute(InsertBatch(ids, count, files));
        }
        if (index)
            for (const QString &table : fixture::Tables())
                c.Execute(QStringLiteral("CREATE INDEX IX_%1 ON %1 (UPDATE_ID)").arg(table));

        QFile out(listPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + listPath.toStdString() + ": " + out.errorString().toStdString());
        for (const QString &id : list)
            out.write(id.toLatin1() + "\r\n");
        if (!out.flush())
            throw std::runtime_error("cannot write " + listPath.toStdString());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
