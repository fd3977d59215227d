#pragma once

#include <ibase.h>
#include <QString>

// isc_interprete is the one text call that InterBase's client has; Firebird's
// header marks it deprecated in favour of fb_interpret.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

// The entry points of the database client library that this program calls,
// each named once: the loader's fields, their names and their resolution all
// come from these lists. Required: what every client of the InterBase family
// exports (InterBase's own gds32.dll has none of the fb_ functions).
#define SORVIK_IB_ENTRY_POINTS(X)                                                                                 \
    X(isc_attach_database)                                                                                        \
    X(isc_detach_database)                                                                                        \
    X(isc_database_info)                                                                                          \
    X(isc_start_multiple)                                                                                         \
    X(isc_commit_transaction)                                                                                     \
    X(isc_rollback_transaction)                                                                                   \
    X(isc_dsql_execute_immediate)                                                                                 \
    X(isc_sqlcode)                                                                                                \
    X(isc_interprete)

// Taken when the library has them, null otherwise: fb_interpret is the
// bounded form of isc_interprete that Firebird's clients add;
// fb_cancel_operation stops a statement from another thread (a client
// without it runs every statement to its end); fb_database_crypt_callback
// came with Firebird 3, whose clients are the first to take engine settings
// in the attach parameters (isc_dpb_config): it is resolved to know that.
#define SORVIK_IB_OPTIONAL_ENTRY_POINTS(X) X(fb_interpret) X(fb_cancel_operation) X(fb_database_crypt_callback)

// The library is opened on first use and kept for the rest of the process:
// the embedded engine inside it does not survive being unloaded.
struct IBClientLibrary
{
#define SORVIK_IB_FIELD(name) decltype(&::name) name = nullptr;
    SORVIK_IB_ENTRY_POINTS(SORVIK_IB_FIELD)
    SORVIK_IB_OPTIONAL_ENTRY_POINTS(SORVIK_IB_FIELD)
#undef SORVIK_IB_FIELD
};

#if defined(_WIN32) && !defined(_WIN64)
#include <type_traits>
// 32-bit Windows has two calling conventions, and the client's functions are
// __stdcall: a header that declared them otherwise would make every call
// leave the stack unbalanced. (On 64-bit Windows there is only one.)
template <class F> struct IsStdcall : std::false_type {};
template <class R, class... A> struct IsStdcall<R(__stdcall *)(A...)> : std::true_type {};
#define SORVIK_IB_CHECK(name)                                                                                     \
    static_assert(IsStdcall<decltype(&::name)>::value, #name " is not declared __stdcall, as ibase.h declares it");
SORVIK_IB_ENTRY_POINTS(SORVIK_IB_CHECK)
SORVIK_IB_OPTIONAL_ENTRY_POINTS(SORVIK_IB_CHECK)
#undef SORVIK_IB_CHECK
#endif

// The loaded client library. Throws EIBClientError naming the library and the
// operating system's reason when it cannot be opened, or naming the required
// entry point that it lacks; a later call tries again.
const IBClientLibrary &IBClient();

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Another entry point of the loaded library, for callers that need one the
// program never calls (the tests' fixtures read rows back). Loads the library
// as IBClient() does, and throws as it does when the entry point is missing.
void *IBClientEntryPoint(const char *name);

// The file name that IBClient() opens ("libfbclient.so.2" here, "gds32.dll" on Windows).
QString ClientLibraryName();

