/* TEST EQUIPMENT: a DLL that exports nothing a client would, for the tests
 * that plant a library where the program must not look, or one of the wrong
 * architecture beside it. Loading it at all is the fault they look for. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
