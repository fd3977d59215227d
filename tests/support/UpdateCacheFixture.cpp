/*
 * Builds a real update cache database with the client library and reads its rows back for
 * comparison. The Schema table drives it all: creating the tables, the PSQL that inserts an
 * update's rows, and the row counts a test expects. CreateUpdateCache makes the file through a raw
 * handle, detaches, and then works through a Connection like any test. A Connection runs each
 * statement in its own transaction on its one Transaction object; writes go through TIBSQL, reads
 * through Column, which drives the client library's statement calls directly.
 */
#include "tests/support/UpdateCacheFixture.h"

#include "database/uUpdateCacheCleanerDataModule.h"

#include "platform/ib/IBClientLibrary.h"
#include "platform/ib/IBErrors.h"
#include "platform/ib/IBSQL.h"

#include <QFile>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace fixture {

namespace {

// The statement calls that reading rows back takes, which the program itself
// never makes: resolved from the same loaded library, named once.
#define FIXTURE_ENTRY_POINTS(X)                                                                                   \
    X(isc_dsql_allocate_statement)                                                                                \
    X(isc_dsql_prepare)                                                                                           \
    X(isc_dsql_execute)                                                                                           \
    X(isc_dsql_fetch)                                                                                             \
    X(isc_dsql_free_statement)

// Each name in the list becomes a field of the same name, typed from the library's header and
// filled by looking that name up as a string. For instance isc_dsql_fetch becomes a pointer of
// type decltype(&::isc_dsql_fetch), set from IBClientEntryPoint("isc_dsql_fetch"). A further call
// needs only one more X(...) line.
struct StatementCalls
{
#define FIXTURE_FIELD(name) decltype(&::name) name = reinterpret_cast<decltype(&::name)>(IBClientEntryPoint(#name));
    FIXTURE_ENTRY_POINTS(FIXTURE_FIELD)
#undef FIXTURE_FIELD
};

const StatementCalls &Statements()
{
    // Looked up once, at the first read; Column is the one caller, and by then its Connection has
    // opened a database.
    static const StatementCalls calls;
    return calls;
}

} // namespace

namespace {

// Makes an SQL string literal by doubling each quote inside it: O'Brien becomes 'O''Brien'. Paths
// and IDs with quotes therefore stay one value.
QString Literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Each table the program clears, in its order: how it is made and the rows an
// update gets in it. `insert` is one row: %1 the update ID as an SQL
// expression, :I the row's number when the update has several.
struct TableSchema
{
    const char *name;
    const char *create;
    const char *insert;
    bool rowPerFile; // CacheLayout::FilesPerUpdate rows per update, else one
};

const TableSchema Schema[] = {
    {"FILES_TO_COPY",
     "CREATE TABLE FILES_TO_COPY (ID INTEGER NOT NULL, UPDATE_ID VARCHAR(600) NOT NULL, "
     "FILE_NAME VARCHAR(255), TARGET_PATH VARCHAR(255), FILE_SIZE INTEGER)",
     "INSERT INTO FILES_TO_COPY VALUES (:I, %1, 'file' || :I || '.dll', 'bin', 1024 * :I)", true},
    {"UPDATE_CACHE",
     "CREATE TABLE UPDATE_CACHE (UPDATE_ID VARCHAR(600) NOT NULL, TITLE VARCHAR(200), "
     "DOWNLOADED_AT TIMESTAMP, PAYLOAD VARCHAR(1000))",
     "INSERT INTO UPDATE_CACHE VALUES (%1, 'Update', CURRENT_TIMESTAMP, 'payload')", false},
    {"UPDATE_DEPENDENCY", "CREATE TABLE UPDATE_DEPENDENCY (UPDATE_ID VARCHAR(600) NOT NULL, DEPENDS_ON VARCHAR(600))",
     "INSERT INTO UPDATE_DEPENDENCY VALUES (%1, 'BASE')", false},
    {"UPDATE_LOG",
     "CREATE TABLE UPDATE_LOG (UPDATE_ID VARCHAR(600) NOT NULL, LOGGED_AT TIMESTAMP, MESSAGE VARCHAR(200))",
     "INSERT INTO UPDATE_LOG VALUES (%1, CURRENT_TIMESTAMP, 'downloaded')", false},
};

// The schema names the program's tables in the program's order, or no
// fixture is built: a table added to one and not the other, or a change of
// the order, fails every test that builds a cache.
void RequireSchemaOfTheProgramsTables()
{
    QStringList names;
    for (const TableSchema &table : Schema)
        names << QString::fromLatin1(table.name);
    if (names != UpdateCacheTables)
        throw std::runtime_error("the fixture's schema has the tables " + names.join(' ').toStdString() +
                                 ", the program clears " + UpdateCacheTables.join(' ').toStdString());
}

// The name must match exactly, case included; an unknown table throws, so a misspelt name in a
// test is not taken for a table without rows.
const TableSchema &SchemaOf(const QString &table)
{
    for (const TableSchema &schema : Schema)
        if (table == QLatin1String(schema.name))
            return schema;
    throw std::runtime_error("the fixture has no table " + table.toStdString());
}

} // namespace

const QString UserName = QStringLiteral("sm3ag0l");
const QString Password = QStringLiteral("fixture");

const QStringList &Tables()
{
    return UpdateCacheTables;
}

int RowsPerUpdate(const QString &table, const CacheLayout &layout)
{
    return SchemaOf(table).rowPerFile ? layout.FilesPerUpdate : 1;
}

QString InsertRowsOfOneUpdate(const QString &idExpression, const QString &filesExpression)
{
    QString statements;
    for (const TableSchema &table : Schema) {
        // The ID goes in as SQL text, not as a value: a plain string has to pass through Literal
        // first.
        const QString insert = QString::fromLatin1(table.insert).arg(idExpression);
        statements += table.rowPerFile ? QStringLiteral("I = 0; WHILE (I < %1) DO BEGIN %2; I = I + 1; END ")
                                             .arg(filesExpression, insert)
                                       : insert + QStringLiteral("; ");
    }
    return statements;
}

QStringList Rows(const QString &table, const QStringList &ids, const CacheLayout &layout)
{
    QStringList rows;
    for (const QString &id : ids)
        for (int i = 0; i < RowsPerUpdate(table, layout); ++i)
            rows << id;
    // Sorted the same way as Connection::Ids, so the two lists can be compared directly. IDs B and
    // A with three files each give A A A B B B for FILES_TO_COPY and A B for the other tables.
    rows.sort();
    return rows;
}

void CreateUpdateCache(const QString &path, const QStringList &updateIds, const CacheLayout &layout)
{
    if (QFile::exists(path))
        throw std::runtime_error("fixture database exists already: " + path.toStdString());
    const IBClientLibrary &client = IBClient();
    const QByteArray create = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192")
                                  .arg(Literal(path), Literal(UserName), Literal(Password))
                                  .toLocal8Bit();
    IBStatus status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE needs no attachment beforehand: it starts from a zero handle and leaves db
    // attached to the new database. That handle is given up at once, because the Connection below
    // opens its own.
    client.isc_dsql_execute_immediate(status, &db, &tr, 0, create.constData(), SQL_DIALECT_V6, nullptr);
    status.Check("CREATE DATABASE");
    client.isc_detach_database(status, &db);
    status.Check("isc_detach_database");

    // Checked before any table is made, so a mismatch throws while the new database is still
    // empty.
    RequireSchemaOfTheProgramsTables();
    Connection c(path);
    for (const TableSchema &table : Schema)
        c.Execute(QString::fromLatin1(table.create));
    if (layout.IndexOnUpdateId)
        for (const QString &table : Tables())
            c.Execute(QStringLiteral("CREATE INDEX IX_%1 ON %1 (UPDATE_ID)").arg(table));
    for (const QString &id : updateIds)
        c.InsertUpdate(id, layout.FilesPerUpdate);
}

Connection::Connection(const QString &path)
{
    Database.SetDatabaseName(path);
    Database.Params() << QStringLiteral("user_name=") + UserName << QStringLiteral("password=") + Password;
    Database.Open();
    Transaction.SetDefaultDatabase(&Database);
}

Connection::~Connection() = default;

void Connection::Execute(const QString &sql)
{
    TIBSQL statement;
    statement.SetDatabase(&Database);
    statement.SetTransaction(&Transaction);
    statement.SQL << sql;
    Transaction.StartTransaction();
    try {
        statement.ExecQuery();
    } catch (...) {
        Transaction.Rollback();
        throw;
    }
    Transaction.Commit();
}

void Connection::InsertUpdate(const QString &updateId, int filesPerUpdate)
{
    InsertUpdateWithIdExpression(Literal(updateId), filesPerUpdate);
}

void Connection::InsertUpdateWithIdExpression(const QString &id, int filesPerUpdate)
{
    // One statement per update keeps large fixtures quick to build.
    Execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN ") +
            InsertRowsOfOneUpdate(id, QString::number(filesPerUpdate)) + QStringLiteral("END"));
}

QStringList Connection::Ids(const QString &table)
{
    QStringList ids = Column(QStringLiteral("SELECT UPDATE_ID FROM %1").arg(table));
    // The SELECT has no ORDER BY, so the server promises no order; sorting here makes results
    // comparable.
    ids.sort();
    return ids;
}

// Runs the select by the usual steps of the client interface: allocate, prepare, bind a buffer,
// execute, fetch until the end, drop. The transaction is committed on success and rolled back on
// an error.
QStringList Connection::Column(const QString &select)
{
    const StatementCalls &client = Statements();
    const QByteArray sql = select.toLocal8Bit();
    IBStatus status;
    Transaction.StartTransaction();
    isc_stmt_handle stmt = 0;
    QStringList ids;
    try {
        client.isc_dsql_allocate_statement(status, Database.Handle(), &stmt);
        status.Check("isc_dsql_allocate_statement");

        // The descriptor has room for one column; prepare fills in that column's type and length,
        // from which the buffer is then sized.
        std::vector<char> daBuffer(XSQLDA_LENGTH(1));
        auto *out = reinterpret_cast<XSQLDA *>(daBuffer.data());
        std::memset(out, 0, daBuffer.size());
        out->version = SQLDA_VERSION1;
        out->sqln = 1;
        client.isc_dsql_prepare(status, Transaction.Handle(), &stmt, 0, sql.constData(), SQL_DIALECT_V6, out);
        status.Check("isc_dsql_prepare");

        XSQLVAR &var = out->sqlvar[0];
        // The two extra bytes hold the length that comes before a VARCHAR's text: a sqllen of 600
        // needs 602 bytes. The buffer and nullFlag must stay where they are until the last fetch,
        // which writes through these pointers.
        std::vector<char> data(var.sqllen + 2);
        ISC_SHORT nullFlag = 0;
        var.sqldata = data.data();
        var.sqlind = &nullFlag;
        client.isc_dsql_execute(status, Transaction.Handle(), &stmt, SQL_DIALECT_V6, nullptr);
        status.Check("isc_dsql_execute");
        for (;;) {
            const ISC_STATUS rc = client.isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, out);
            // 100 is the end of the rows and not an error, so it is tested before the status is
            // checked.
            if (rc == 100)
                break;
            status.Check("isc_dsql_fetch");
            // The lowest bit of sqltype only says that the column may be null, so it is masked off
            // before comparing. A VARCHAR carries its own length; other text is taken at full
            // width and trimmed, as CHAR is padded with blanks.
            if ((var.sqltype & ~1) == SQL_VARYING) {
                ISC_SHORT length;
                std::memcpy(&length, data.data(), sizeof length);
                ids << QString::fromUtf8(data.data() + sizeof length, length);
            } else {
                ids << QString::fromUtf8(data.data(), var.sqllen).trimmed();
            }
        }
        client.isc_dsql_free_statement(status, &stmt, DSQL_drop);
    } catch (...) {
        // The handle is still 0 if the allocation itself failed, and then there is nothing to
        // drop.
        if (stmt)
            client.isc_dsql_free_statement(status, &stmt, DSQL_drop);
        Transaction.Rollback();
        throw;
    }
    Transaction.Commit();
    return ids;
}

int Connection::Count(const QString &table, const QString &updateId)
{
    // Counts exact matches after reading the whole column; an update without rows gives 0.
    return static_cast<int>(Ids(table).count(updateId));
}

QMap<QString, QStringList> Connection::Snapshot()
{
    QMap<QString, QStringList> rows;
    for (const QString &table : Tables())
        rows[table] = Ids(table);
    return rows;
}

} // namespace fixture
