/* TEST EQUIPMENT, never shipped: a stand-in for the product's gds32.dll under
 * Wine, where there is no Windows client library. Built with winegcc, it
 * exports the client entry points that Sorvik calls and forwards each to the
 * Linux client library (and through it the embedded engine), mapping the
 * Windows path of the database to its Unix path on the way.
 *
 * The entry points are Windows functions (WINAPI); the Linux library's are
 * called with the Linux convention. Both sides are 64-bit, and the client's
 * types (status words of pointer size, 32-bit handles, ISC_LONG, XSQLDA) have
 * the same layout under Win64 and LP64, so only the path needs translating.
 *
 * Which entry points a program finds is the export list's choice:
 * gds32.exports is shaped like InterBase's client (no fb_ functions),
 * gds32-firebird.exports like Firebird's. With SORVIK_BRIDGE_RECORD naming a
 * Unix file, every statement text and database name received is appended to
 * it, one per line, as the bytes that arrived. */
#include <windows.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef intptr_t STATUS;
typedef unsigned int HND;

#define CLIENT_FUNCTIONS(X)                                                                                          \
    X(STATUS, isc_attach_database, (STATUS *, short, const char *, HND *, short, const char *))                    \
    X(STATUS, isc_detach_database, (STATUS *, HND *))                                                              \
    X(STATUS, isc_database_info, (STATUS *, HND *, short, const char *, short, char *))                            \
    X(STATUS, isc_start_multiple, (STATUS *, HND *, short, void *))                                                \
    X(STATUS, isc_commit_transaction, (STATUS *, HND *))                                                           \
    X(STATUS, isc_rollback_transaction, (STATUS *, HND *))                                                         \
    X(STATUS, isc_dsql_allocate_statement, (STATUS *, HND *, HND *))                                               \
    X(STATUS, isc_dsql_prepare, (STATUS *, HND *, HND *, unsigned short, const char *, unsigned short, void *))    \
    X(STATUS, isc_dsql_execute, (STATUS *, HND *, HND *, unsigned short, const void *))                            \
    X(STATUS, isc_dsql_execute_immediate,                                                                          \
      (STATUS *, HND *, HND *, unsigned short, const char *, unsigned short, const void *))                        \
    X(STATUS, isc_dsql_fetch, (STATUS *, HND *, unsigned short, const void *))                                     \
    X(STATUS, isc_dsql_free_statement, (STATUS *, HND *, unsigned short))                                          \
    X(int, isc_sqlcode, (const STATUS *))                                                                          \
    X(int, fb_interpret, (char *, unsigned int, const STATUS **))                                                  \
    X(int, isc_interprete, (char *, STATUS **))

#define DECLARE(ret, name, args) static ret(*real_##name) args;
CLIENT_FUNCTIONS(DECLARE)

/* The library the Linux tests use; opened once, like the real client. A missing
 * library or entry point is reported on stderr and ends the process: this is
 * test equipment, and a test must not pass on a half-loaded bridge. */
static void load(void)
{
    static void *library;
    if (library)
        return;
    library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        fprintf(stderr, "gds32 test bridge: %s\n", dlerror());
        ExitProcess(70);
    }
#define RESOLVE(ret, name, args)                                                                                   \
    if (!(real_##name = (ret(*) args)dlsym(library, #name))) {                                                     \
        fprintf(stderr, "gds32 test bridge: no %s in libfbclient.so.2\n", #name);                                 \
        ExitProcess(70);                                                                                           \
    }
    CLIENT_FUNCTIONS(RESOLVE)
}

/* What the program sent, for the tests to read. */
static void record(const char *what, const char *text, int length)
{
    const char *file = getenv("SORVIK_BRIDGE_RECORD");
    if (!file)
        return;
    FILE *out = fopen(file, "ab");
    if (!out)
        return;
    fprintf(out, "%s ", what);
    fwrite(text, 1, length ? (size_t)length : strlen(text), out);
    fputc('\n', out);
    fclose(out);
}

STATUS WINAPI bridge_isc_attach_database(STATUS *status, short length, const char *name, HND *db, short dpbLength,
                                         const char *dpb)
{
    load();
    record("attach", name, length);
    /* The name comes in the ANSI code page, as a Windows program passes it. */
    int size = length ? length : (int)strlen(name);
    /* A product folder may be longer than MAX_PATH: the longest Windows path. */
    static WCHAR wide[32768];
    int n = MultiByteToWideChar(CP_ACP, 0, name, size, wide, 32767);
    wide[n] = 0;
    char *unixName = n > 0 ? wine_get_unix_file_name(wide) : NULL;
    if (!unixName)
        return real_isc_attach_database(status, length, name, db, dpbLength, dpb);
    /* Wine answers through the prefix's "dosdevices/c:" link, and the client
     * takes what precedes a colon for a host name: resolve the link. */
    char resolved[PATH_MAX];
    const char *path = realpath(unixName, resolved) ? resolved : unixName;
    STATUS result = real_isc_attach_database(status, (short)strlen(path), path, db, dpbLength, dpb);
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

#define FORWARD(name, params, args)                                                                                \
    STATUS WINAPI bridge_##name params                                                                             \
    {                                                                                                              \
        load();                                                                                                    \
        return real_##name args;                                                                                   \
    }

FORWARD(isc_detach_database, (STATUS * s, HND *db), (s, db))
FORWARD(isc_database_info, (STATUS * s, HND *db, short n, const char *items, short m, char *out),
        (s, db, n, items, m, out))
FORWARD(isc_start_multiple, (STATUS * s, HND *tr, short count, void *teb), (s, tr, count, teb))
FORWARD(isc_commit_transaction, (STATUS * s, HND *tr), (s, tr))
FORWARD(isc_rollback_transaction, (STATUS * s, HND *tr), (s, tr))
FORWARD(isc_dsql_allocate_statement, (STATUS * s, HND *db, HND *st), (s, db, st))
FORWARD(isc_dsql_prepare,
        (STATUS * s, HND *tr, HND *st, unsigned short n, const char *sql, unsigned short dialect, void *da),
        (s, tr, st, n, sql, dialect, da))
FORWARD(isc_dsql_execute, (STATUS * s, HND *tr, HND *st, unsigned short dialect, const void *da),
        (s, tr, st, dialect, da))
STATUS WINAPI bridge_isc_dsql_execute_immediate(STATUS *s, HND *db, HND *tr, unsigned short n, const char *sql,
                                                unsigned short dialect, const void *da)
{
    load();
    record("execute", sql, n);
    return real_isc_dsql_execute_immediate(s, db, tr, n, sql, dialect, da);
}
FORWARD(isc_dsql_fetch, (STATUS * s, HND *st, unsigned short dialect, const void *da), (s, st, dialect, da))
FORWARD(isc_dsql_free_statement, (STATUS * s, HND *st, unsigned short option), (s, st, option))

int WINAPI bridge_isc_sqlcode(const STATUS *s)
{
    load();
    return real_isc_sqlcode(s);
}

int WINAPI bridge_fb_interpret(char *buffer, unsigned int size, const STATUS **vector)
{
    load();
    return real_fb_interpret(buffer, size, vector);
}

int WINAPI bridge_isc_interprete(char *buffer, STATUS **vector)
{
    load();
    return real_isc_interprete(buffer, vector);
}
