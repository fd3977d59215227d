/* Follows a file as it grows, the way PowerShell's Get-Content -Wait does:
 * opens it for reading, sharing reading and writing but not deleting (so
 * that nobody can rename or remove it meanwhile), says "ready", then copies
 * what is added to it to standard output until its standard input ends.
 *   usage: log_follower.exe PATH        exit 0 = followed, 2 = not opened */
#include <windows.h>
#include <stdio.h>

static DWORD WINAPI Follow(LPVOID file)
{
    char buffer[4096];
    DWORD n;
    for (;;) {
        while (ReadFile((HANDLE)file, buffer, sizeof buffer, &n, NULL) && n > 0) {
            fwrite(buffer, 1, n, stdout);
            fflush(stdout);
        }
        Sleep(100);
    }
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        printf("usage: log_follower.exe PATH\n");
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        printf("error %lu\n", (unsigned long)GetLastError());
        return 2;
    }
    printf("ready\n");
    fflush(stdout);
    CreateThread(NULL, 0, Follow, file, 0, NULL);

    char buffer[64];
    DWORD n;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, NULL) && n > 0)
        ;
    /* The follower stops with the process; the handle closes with it. */
    ExitProcess(0);
}
