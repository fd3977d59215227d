/*
 * Preloaded into the 64-bit Unix process of a Windows program under Wine
 * (8.0), with the exit recorder: keeps a race of Wine's at a process's end
 * from killing the whole process by SIGSEGV after the program has ended.
 * Test equipment only.
 *
 * As a process ends, the wineserver kills every other thread of it. A thread
 * that Wine is still starting then finds its connection closed and leaves
 * through pthread_exit, on the stack above its system-call frame, which
 * Wine has just cleared for the thread's first entry. A fault on that way
 * out is taken for a fault inside a system call, and Wine "returns" from the
 * call through the cleared frame: to address 0, with a null stack. The fault
 * that follows faults again in Wine's fault handler, and the kernel ends the
 * process with SIGSEGV (139), whatever the program ended with.
 *
 * Here a fault in a thread that is already inside pthread_exit ends that
 * thread alone, as the kill meant, and says so on standard error. A thread
 * that has not begun to end is left to Wine's handler: a fault of the
 * program's own still reaches Wine, and the program, as before.
 *
 * Freestanding (-nostdlib), like the exit recorder: the libc functions it
 * wraps are found with dlsym(RTLD_NEXT) at run time.
 */
#include "preload.h"

#define SIGSEGV 11
#define SIGBUS 7
#define SYS_write 1
#define SYS_exit 60

typedef struct {
    const char *dli_fname;
    void *dli_fbase;
    const char *dli_sname;
    void *dli_saddr;
} dl_info;
extern int dladdr(const void *addr, dl_info *info);

#define UC_RIP_OFFSET 168 /* uc_flags, uc_link, uc_stack, then gregs[REG_RIP = 16] */

static handler_fn wrapped[SIGSEGV + 1];
static void *real_pthread_exit;
/* Set once a thread has begun to end; initial-exec, so that reading it in a
   signal handler never allocates. */
static __thread int ending __attribute__((tls_model("initial-exec")));

static long raw_syscall3(long nr, long a, long b, long c)
{
    long ret;
    __asm__ volatile("syscall" : "=a"(ret) : "0"(nr), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return ret;
}

static char *put(char *p, char *end, const char *s)
{
    while (*s && p < end) *p++ = *s++;
    return p;
}

static char *put_hex(char *p, char *end, unsigned long n)
{
    char digits[16];
    int i = 0;
    do {
        digits[i++] = "0123456789abcdef"[n & 15];
        n >>= 4;
    } while (n);
    p = put(p, end, "0x");
    while (i && p < end) *p++ = digits[--i];
    return p;
}

/* Says where the fault was: the library and the offset in it. */
static void tell(void *uc)
{
    char line[512], *p = line, *end = line + sizeof line - 1;
    unsigned long rip = *(unsigned long *)((char *)uc + UC_RIP_OFFSET);
    dl_info info = {0};

    p = put(p, end, "thread_end_guard: a fault at ");
    if (dladdr((void *)rip, &info) && info.dli_fname) {
        p = put(p, end, info.dli_fname);
        p = put(p, end, "+");
        p = put_hex(p, end, rip - (unsigned long)info.dli_fbase);
    } else {
        p = put_hex(p, end, rip);
    }
    p = put(p, end, " in a thread that was ending; that thread ended alone\n");
    raw_syscall3(SYS_write, 2, (long)line, p - line);
}

static void guard(int sig, void *info, void *uc)
{
    if (ending) {
        tell(uc);
        for (;;) raw_syscall3(SYS_exit, 0, 0, 0);
    }
    __atomic_load_n(&wrapped[sig], __ATOMIC_ACQUIRE)(sig, info, uc);
}

__attribute__((noreturn)) void pthread_exit(void *value)
{
    void (*f)(void *) = (void (*)(void *))next_symbol(&real_pthread_exit, "pthread_exit");
    ending = 1;
    f(value);
    __builtin_unreachable();
}

int sigaction(int sig, const struct k_sigaction *act, struct k_sigaction *old)
{
    if (sig != SIGSEGV && sig != SIGBUS)
        return real_sigaction()(sig, act, old);
    return sigaction_wrapping(sig, act, old, &wrapped[sig], guard);
}
