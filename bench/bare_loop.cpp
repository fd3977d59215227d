// The floor for the repair: the client library called directly with the
// tool's statements, one transaction per statement, committed at once.
//   sorvik_bench_loop DATABASE LIST [--prepare]
// Prints the time from the first transaction's start to the last commit:
//   repair_ms=<milliseconds>
// --prepare uses the tool's own calls (one statement handle, prepared and
// executed for each statement) instead of isc_dsql_execute_immediate.
// With SORVIK_BENCH_PROGRESS=FILE, the number of updates done is kept in
// FILE's first four bytes (native order, a shared mapping: no call per
// update), so that a benchmark can follow the run.
#include <ibase.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char *const Tables[] = {
#include "database/UpdateCacheTables.inc"
};

[[noreturn]] void Fail(const ISC_STATUS *status, const char *what)
{
    std::fprintf(stderr, "%s failed:", what);
    char text[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(text, sizeof text, &p) > 0)
        std::fprintf(stderr, " %s", text);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

void Check(const ISC_STATUS *status, const char *what)
{
    if (status[0] == 1 && status[1] != 0)
        Fail(status, what);
}

// The tool's statement, byte for byte: two spaces twice, the ID as a quoted literal.
std::string DeleteStatement(const char *table, const std::string &id)
{
    std::string literal;
    for (char c : id) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return std::string("DELETE  FROM ") + table + "  WHERE UPDATE_ID = '" + literal + "'";
}

void AddItem(std::string &dpb, char tag, const char *value)
{
    const size_t n = std::strlen(value);
    if (n > 255) {
        std::fprintf(stderr, "connection parameter longer than 255 bytes\n");
        std::exit(2);
    }
    dpb += tag;
    dpb += static_cast<char>(n);
    dpb += value;
}

// Where the number of updates done goes; a dummy unless SORVIK_BENCH_PROGRESS names a file.
volatile unsigned *ProgressCounter()
{
    static unsigned dummy;
    const char *path = std::getenv("SORVIK_BENCH_PROGRESS");
    if (!path || !*path)
        return &dummy;
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    void *map = MAP_FAILED;
    if (fd >= 0 && ftruncate(fd, 4096) == 0)
        map = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        std::fprintf(stderr, "cannot map %s\n", path);
        std::exit(1);
    }
    close(fd);
    return static_cast<volatile unsigned *>(map);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--prepare") != 0)) {
        std::fprintf(stderr, "usage: sorvik_bench_loop DATABASE LIST [--prepare]\n");
        return 2;
    }
    const bool prepare = argc == 4;

    std::vector<std::string> ids;
    {
        std::ifstream list(argv[2], std::ios::binary);
        if (!list) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        std::string line;
        while (std::getline(list, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                ids.push_back(line);
        }
    }
    // Built before the clock starts: the tool too has its statements' parts at hand.
    std::vector<std::string> statements;
    statements.reserve(ids.size() * 4);
    for (const std::string &id : ids)
        for (const char *table : Tables)
            statements.push_back(DeleteStatement(table, id));

    const char *user = std::getenv("SORVIK_DB_USER");
    const char *password = std::getenv("SORVIK_DB_PASSWORD");
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AddItem(dpb, isc_dpb_user_name, user && *user ? user : "sm3ag0l");
    if (password)
        AddItem(dpb, isc_dpb_password, password);

    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_attach_database(status, 0, argv[1], &db, static_cast<short>(dpb.size()), dpb.data());
    Check(status, "isc_attach_database");
    isc_stmt_handle stmt = 0;
    if (prepare) {
        isc_dsql_allocate_statement(status, &db, &stmt);
        Check(status, "isc_dsql_allocate_statement");
    }

    volatile unsigned *const done = ProgressCounter();
    unsigned statementsDone = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string &sql : statements) {
        isc_tr_handle tr = 0;
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        Check(status, "isc_start_transaction");
        if (prepare) {
            isc_dsql_prepare(status, &tr, &stmt, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
            Check(status, "isc_dsql_prepare");
            isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, nullptr);
            Check(status, "isc_dsql_execute");
        } else {
            isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
            Check(status, "isc_dsql_execute_immediate");
        }
        isc_commit_transaction(status, &tr);
        Check(status, "isc_commit_transaction");
        *done = ++statementsDone / std::size(Tables);
    }
    const auto end = std::chrono::steady_clock::now();

    if (prepare) {
        isc_dsql_free_statement(status, &stmt, DSQL_drop);
        Check(status, "isc_dsql_free_statement");
    }
    isc_detach_database(status, &db);
    Check(status, "isc_detach_database");
    std::printf("repair_ms=%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
    return 0;
}
