#pragma once

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Test and demo fixtures: a real update cache built through the client library.
namespace fixture {

extern const QString UserName;
extern const QString Password;

struct CacheLayout
{
    int FilesPerUpdate = 3;      // rows in FILES_TO_COPY per update
    bool IndexOnUpdateId = true; // an index on UPDATE_ID in each table
};

// A new database at `path` with the tables of Tables() (UPDATE_ID plus some
// payload) and rows for every ID of `updateIds`: FilesPerUpdate in
// FILES_TO_COPY and one in each other table. Replaces nothing: the file must
// not exist. Throws when the fixture's schema and the program's list of
// tables differ in a name or in their order.
void CreateUpdateCache(const QString &path, const QStringList &updateIds, const CacheLayout &layout = {});

// An open connection to a fixture database, for setting up faults and reading back.
class Connection
{
public:
    explicit Connection(const QString &path);
    ~Connection();

    // Runs one statement in a transaction of its own, committed at once.
    void Execute(const QString &sql);
    // Adds the rows of one more update, as CreateUpdateCache does.
    void InsertUpdate(const QString &updateId, int filesPerUpdate = 3);
    // The same with the ID given as an SQL expression, for bytes that no
    // string can carry (x'EFBFBD').
    void InsertUpdateWithIdExpression(const QString &idExpression, int filesPerUpdate = 3);
    // Every UPDATE_ID value of `table`, sorted, duplicates kept.
    QStringList Ids(const QString &table);
    // The first column of what `select` gives, a text column, in its order.
    QStringList Column(const QString &select);
    // Rows per table for one update.
    int Count(const QString &table, const QString &updateId);
    // The rows of every table: table -> sorted IDs.
    QMap<QString, QStringList> Snapshot();

    TIBDatabase Database;
    TIBTransaction Transaction;
};

// The tables in the order the repair must work through them: the program's
// own list (CreateUpdateCache checks the fixture's schema against it).
const QStringList &Tables();

// The rows that a fixture of `layout` holds per update in `table`.
int RowsPerUpdate(const QString &table, const CacheLayout &layout = {});
// The statements (PSQL, for inside an EXECUTE BLOCK that declares an INTEGER
// I) that give one update its rows in every table, as CreateUpdateCache
// does: the ID and the number of its files as SQL expressions.
QString InsertRowsOfOneUpdate(const QString &idExpression, const QString &filesExpression);
// The rows of `table` that a fixture with `ids` holds, as Connection::Ids gives them.
QStringList Rows(const QString &table, const QStringList &ids, const CacheLayout &layout = {});

} // namespace fixture
