/* Stands for the running product in the Wine tests: owns the named mutex
 * "Brindle.Vestrel" as the product does, says "ready" once it holds it, and
 * gives it back when its standard input ends. With --write PATH it holds
 * that file open for writing instead, as a program that writes it would;
 * with --exclusive PATH it holds it open sharing nothing, not even reading.
 *   usage: guard_holder.exe [name]            exit 0 = held and released,
 *          guard_holder.exe --write PATH           1 = held by another,
 *          guard_holder.exe --exclusive PATH       2 = error */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t **argv)
{
    HANDLE held;
    const BOOL exclusive = argc > 2 && lstrcmpW(argv[1], L"--exclusive") == 0;
    if (exclusive || (argc > 2 && lstrcmpW(argv[1], L"--write") == 0)) {
        held = CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE,
                           NULL, OPEN_EXISTING, 0, NULL);
        if (held == INVALID_HANDLE_VALUE) {
            printf("error %lu\n", (unsigned long)GetLastError());
            return 2;
        }
    } else {
        const wchar_t *name = argc > 1 ? argv[1] : L"Brindle.Vestrel";
        held = CreateMutexW(NULL, TRUE, name);
        if (held == NULL) {
            printf("error %lu\n", (unsigned long)GetLastError());
            return 2;
        }
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            printf("held by another\n");
            CloseHandle(held);
            return 1;
        }
    }
    printf("ready\n");
    fflush(stdout);

    char buffer[64];
    DWORD n;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, NULL) && n > 0)
        ;
    ReleaseMutex(held); /* fails quietly for a file */
    CloseHandle(held);
    return 0;
}
