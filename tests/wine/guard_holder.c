/* Stands for the running product in the Wine tests: owns the named mutex
 * "Brindle.Vestrel" as the product does, says "ready" once it holds it, and
 * gives it back when its standard input ends.
 *   usage: guard_holder.exe [name]        exit 0 = held and released,
 *                                         1 = held by another, 2 = error */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t **argv)
{
    const wchar_t *name = argc > 1 ? argv[1] : L"Brindle.Vestrel";
    HANDLE mutex = CreateMutexW(NULL, TRUE, name);
    if (mutex == NULL) {
        printf("error %lu\n", (unsigned long)GetLastError());
        return 2;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        printf("held by another\n");
        CloseHandle(mutex);
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    char buffer[64];
    DWORD n;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, NULL) && n > 0)
        ;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
