#pragma once

#include <ibase.h>
#include <QString>

// The entry points of the database client library that this program uses.
// The library is opened on first use and kept for the rest of the process:
// the embedded engine inside it does not survive being unloaded.
struct IBClientLibrary
{
    decltype(&::isc_attach_database) isc_attach_database = nullptr;
    decltype(&::isc_detach_database) isc_detach_database = nullptr;
    decltype(&::isc_database_info) isc_database_info = nullptr;
    decltype(&::isc_start_multiple) isc_start_multiple = nullptr;
    decltype(&::isc_commit_transaction) isc_commit_transaction = nullptr;
    decltype(&::isc_rollback_transaction) isc_rollback_transaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) isc_dsql_allocate_statement = nullptr;
    decltype(&::isc_dsql_prepare) isc_dsql_prepare = nullptr;
    decltype(&::isc_dsql_execute) isc_dsql_execute = nullptr;
    decltype(&::isc_dsql_execute_immediate) isc_dsql_execute_immediate = nullptr;
    decltype(&::isc_dsql_fetch) isc_dsql_fetch = nullptr;
    decltype(&::isc_dsql_free_statement) isc_dsql_free_statement = nullptr;
    decltype(&::isc_sqlcode) isc_sqlcode = nullptr;
    decltype(&::fb_interpret) fb_interpret = nullptr;
};

// The loaded client library. Throws EIBClientError naming the library and the
// operating system's reason when it cannot be opened, or naming the entry
// point that it lacks; a later call tries again.
const IBClientLibrary &IBClient();

// The file name that IBClient() opens ("libfbclient.so.2" here, "gds32.dll" on Windows).
QString ClientLibraryName();

// Test seam: open another file instead, as if it were the client library. Only
// takes effect while no library has been loaded yet in this process, and
// answers whether it did.
bool SetClientLibraryNameForTesting(const QString &fileName);
