/* TEST EQUIPMENT: checks that 32-bit Wine under qemu-i386 behaves as on a
 * machine that runs 32-bit code itself, where the scenarios rely on it, so a
 * gap of the emulation is named here and not met as a strange failure of the
 * program. Prints one line per check; exits 0 when all hold.
 *  - threads: each keeps its own TLS and TEB across calls into Wine and
 *    waits (which reload the segment registers);
 *  - an access violation reaches the program as one, with its address and
 *    whether it was a write;
 *  - the stack grows through its guard page. */
#include <windows.h>
#include <stdio.h>

static __thread DWORD own_id;
static volatile LONG mixed_up;

/* The TEB's own record of its thread (ClientId.UniqueThread), through %fs. */
static DWORD teb_thread_id(void)
{
    DWORD id;
    __asm__ volatile("movl %%fs:0x24, %0" : "=r"(id));
    return id;
}

static DWORD WINAPI keep_own(void *arg)
{
    (void)arg;
    own_id = GetCurrentThreadId();
    for (int i = 0; i < 200; i++) {
        Sleep(1);
        if (own_id != GetCurrentThreadId() || teb_thread_id() != own_id)
            InterlockedIncrement(&mixed_up);
    }
    return 0;
}

static LONG CALLBACK skip_the_write(EXCEPTION_POINTERS *e)
{
    static char line[128];
    const EXCEPTION_RECORD *r = e->ExceptionRecord;
    snprintf(line, sizeof line, "%08lx write=%lu address=%p", r->ExceptionCode,
             (unsigned long)r->ExceptionInformation[0], (void *)r->ExceptionInformation[1]);
    *(const char **)e->ContextRecord->Esi = line;
    e->ContextRecord->Eip += 6; /* past the 6-byte store below */
    return EXCEPTION_CONTINUE_EXECUTION;
}

static int deep(int n)
{
    volatile char page[4096];
    page[0] = (char)n;
    return n ? deep(n - 1) + page[0] : 0;
}

int main(void)
{
    int failures = 0;

    HANDLE threads[4];
    for (int i = 0; i < 4; i++)
        threads[i] = CreateThread(NULL, 0, keep_own, NULL, 0, NULL);
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    printf("threads: %s\n", mixed_up ? "FAILED, one saw another's TLS or TEB" : "ok");
    failures += mixed_up != 0;

    /* movl $42, (%eax) with %eax = 16: a write to an unmapped page. */
    const char *seen = "no exception";
    AddVectoredExceptionHandler(1, skip_the_write);
    __asm__ volatile("movl $16, %%eax\n\t.byte 0xc7, 0x00, 0x2a, 0, 0, 0" : : "S"(&seen) : "eax", "memory");
    int av_ok = strcmp(seen, "c0000005 write=1 address=00000010") == 0;
    printf("access violation: %s (%s)\n", av_ok ? "ok" : "FAILED", seen);
    failures += !av_ok;

    printf("stack growth: %s\n", deep(200) >= 0 ? "ok" : "FAILED"); /* 800 KB */
    return failures ? 1 : 0;
}
