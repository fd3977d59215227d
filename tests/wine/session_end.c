/* Ends (or does not end) the session for one program, as Windows does at a
 * logoff: asks each of its top-level windows WM_QUERYENDSESSION, then tells
 * each WM_ENDSESSION with wParam TRUE ("yes": it ends, whatever they answered,
 * as when the person chooses to sign out anyway) or FALSE ("no": it goes on,
 * as when the person cancels). The program is the one whose window is titled
 * TITLE. Right after the last WM_ENDSESSION is answered, the moment Windows
 * may end the process, it reports whether the mutex GUARD is free, how long
 * the slowest answer to WM_ENDSESSION took, and lists the files matching
 * PATTERN, if given. Each window has ANSWER_MS milliseconds to answer each
 * message (30000 unless given), which the caller scales to how much slower
 * its programs run.
 *   usage: session_end.exe TITLE yes|no GUARD [PATTERN [ANSWER_MS]]
 * Prints "asked N: M asked to wait", then "guard free" or "guard held", then
 * "answered in N ms", then the file names; exit 0, or 2 when there is no
 * such window or a message went unanswered. */
#include <windows.h>
#include <stdio.h>

#define MAX_WINDOWS 64
#define DEFAULT_ANSWER_MS 30000

static HWND windows[MAX_WINDOWS];
static int count;
static DWORD target;

static BOOL CALLBACK collect(HWND hwnd, LPARAM unused)
{
    DWORD pid = 0;
    (void)unused;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == target && count < MAX_WINDOWS)
        windows[count++] = hwnd;
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc < 4 || (lstrcmpW(argv[2], L"yes") != 0 && lstrcmpW(argv[2], L"no") != 0)) {
        fprintf(stderr, "usage: session_end.exe TITLE yes|no GUARD [PATTERN [ANSWER_MS]]\n");
        return 2;
    }
    const UINT answer_ms = argc > 5 ? (UINT)_wtoi(argv[5]) : DEFAULT_ANSWER_MS;
    const BOOL ends = lstrcmpW(argv[2], L"yes") == 0;
    HWND main_window = FindWindowW(NULL, argv[1]);
    if (!main_window) {
        fprintf(stderr, "no window titled as given\n");
        return 2;
    }
    GetWindowThreadProcessId(main_window, &target);
    EnumWindows(collect, 0);

    int waits = 0;
    for (int i = 0; i < count; i++) {
        DWORD_PTR answer = TRUE;
        if (!SendMessageTimeoutW(windows[i], WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, answer_ms,
                                 &answer)) {
            fprintf(stderr, "WM_QUERYENDSESSION unanswered: error %lu\n", (unsigned long)GetLastError());
            return 2;
        }
        if (!answer)
            waits++;
    }
    printf("asked %d: %d asked to wait\n", count, waits);
    fflush(stdout);

    ULONGLONG slowest = 0;
    for (int i = 0; i < count; i++) {
        DWORD_PTR answer;
        const ULONGLONG sent = GetTickCount64();
        if (!SendMessageTimeoutW(windows[i], WM_ENDSESSION, ends, ENDSESSION_LOGOFF, SMTO_NORMAL, answer_ms,
                                 &answer) &&
            IsWindow(windows[i])) {
            fprintf(stderr, "WM_ENDSESSION unanswered: error %lu\n", (unsigned long)GetLastError());
            return 2;
        }
        if (GetTickCount64() - sent > slowest)
            slowest = GetTickCount64() - sent;
    }

    HANDLE guard = CreateMutexW(NULL, FALSE, argv[3]);
    const BOOL held = guard && GetLastError() == ERROR_ALREADY_EXISTS;
    if (guard)
        CloseHandle(guard);
    printf("guard %s\n", held ? "held" : "free");
    printf("answered in %llu ms\n", (unsigned long long)slowest);
    if (argc > 4) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(argv[4], &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                printf("%ls\n", found.cFileName);
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
    }
    return 0;
}
