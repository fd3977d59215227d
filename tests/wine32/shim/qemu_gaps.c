/*
 * Preloaded into the 32-bit Wine processes that run under qemu-i386 (user
 * mode, QEMU 7.2), to cover three places where that emulation does not
 * behave as the kernel does and Wine depends on the kernel's behaviour, and
 * one race of Wine's that it makes wide. Test equipment only.
 *
 * 1. mmap(MAP_FIXED_NOREPLACE) is taken as a plain hint: the mapping lands
 *    elsewhere and Wine's reservations of fixed address ranges go wrong.
 *    Here the flag means what it means to the kernel: exactly there, or
 *    EEXIST.
 * 2. The emulated CPU has one descriptor table for all threads, so a
 *    set_thread_area entry (glibc's TLS in %gs, Wine's TEB in %fs) holds the
 *    newest thread's base, and any thread that reloads the segment register
 *    afterwards sees that thread's TLS. Wine is denied set_thread_area and
 *    takes an LDT entry per thread for its TEB, which it already supports;
 *    glibc's TLS of every thread is moved to an LDT entry of its own.
 * 3. Fault signals carry trap number -1 in their context, and Wine decides
 *    by the trap number what kind of exception a fault is. The number is
 *    worked out from the signal and si_code before Wine's handler sees it.
 * 4. A thread that Wine kills (SIGQUIT, as every other thread of a process
 *    that ends) while it is still starting has no %gs recorded yet: Wine's
 *    handler loads 0 into %gs, and its next glibc call faults, and faults
 *    again in the fault handler, which ends the whole process by SIGSEGV
 *    after the program has ended well. The emulation makes that window wide
 *    (a thread's start takes milliseconds), so it was hit about once in ten
 *    runs of a loaded machine. A fault with a null %gs gets the thread's own
 *    TLS selector back and is retried: Windows code never uses %gs, so no
 *    fault of the program's own is taken for one.
 *
 * Freestanding (-nostdlib): it makes its own system calls and finds the
 * functions it wraps with dlsym(RTLD_NEXT) in the process's own libc, so it
 * needs no i386 development files to build. It must not use glibc's TLS
 * (no stack protector) because it runs where %gs may not be libc's.
 */
#include <stdarg.h>

#include "../../wine/preload.h"

#define MAP_FAILED ((void *)-1)
#define MAP_FIXED_NOREPLACE 0x100000
#define EEXIST 17
#define ENOSYS 38
#define EINVAL 22

#define SYS_munmap 91
#define SYS_modify_ldt 123
#define SYS_set_thread_area 243

extern int *__errno_location(void);

static long raw_syscall3(long nr, long a, long b, long c)
{
    long ret;
    __asm__ volatile("int $0x80" : "=a"(ret) : "0"(nr), "b"(a), "c"(b), "d"(c) : "memory");
    return ret;
}

static long raw_syscall4(long nr, long a, long b, long c, long d)
{
    long ret;
    __asm__ volatile("int $0x80" : "=a"(ret) : "0"(nr), "b"(a), "c"(b), "d"(c), "S"(d) : "memory");
    return ret;
}

/* ---- 1. MAP_FIXED_NOREPLACE ------------------------------------------- */

typedef void *(*mmap_fn)(void *, size_t, int, int, int, long);
typedef void *(*mmap64_fn)(void *, size_t, int, int, int, long long);
static void *real_mmap, *real_mmap64;

/* The emulator places a hinted mapping at the hint when the whole range is
   free there, elsewhere otherwise: elsewhere is the kernel's EEXIST. */
static void *exactly_there(void *want, void *got, size_t len)
{
    if (got == MAP_FAILED || got == want)
        return got;
    raw_syscall3(SYS_munmap, (long)got, (long)len, 0);
    *__errno_location() = EEXIST;
    return MAP_FAILED;
}

void *mmap(void *addr, size_t len, int prot, int flags, int fd, long off)
{
    mmap_fn f = (mmap_fn)next_symbol(&real_mmap, "mmap");
    if (!(flags & MAP_FIXED_NOREPLACE))
        return f(addr, len, prot, flags, fd, off);
    return exactly_there(addr, f(addr, len, prot, flags & ~MAP_FIXED_NOREPLACE, fd, off), len);
}

void *mmap64(void *addr, size_t len, int prot, int flags, int fd, long long off)
{
    mmap64_fn f = (mmap64_fn)next_symbol(&real_mmap64, "mmap64");
    if (!(flags & MAP_FIXED_NOREPLACE))
        return f(addr, len, prot, flags, fd, off);
    return exactly_there(addr, f(addr, len, prot, flags & ~MAP_FIXED_NOREPLACE, fd, off), len);
}

/* ---- 2. One descriptor table for all threads -------------------------- */

#define SYS_rt_sigprocmask 175
#define SYS_sched_yield 158
#define SIG_BLOCK 0
#define SIG_SETMASK 2

struct user_desc {
    unsigned int entry_number;
    unsigned int base_addr;
    unsigned int limit;
    unsigned int seg_32bit : 1;
    unsigned int contents : 2;
    unsigned int read_exec_only : 1;
    unsigned int limit_in_pages : 1;
    unsigned int seg_not_present : 1;
    unsigned int useable : 1;
};

/* Taken from the top of the LDT down; Wine allocates its own entries from
   32 (or 512) up, and stops well short of these. */
#define LDT_ENTRIES 8192
#define LDT_LOWEST_OURS 4096
static int next_ldt_entry = LDT_ENTRIES;

/* The GDT entry that ld.so took for the main thread's TLS; glibc names it
   in every clone, where the emulator writes the new thread's base into it
   and loads the new thread's %gs from the parent's selector. */
static unsigned short gdt_tls_sel;

static unsigned short get_gs(void)
{
    unsigned short sel;
    __asm__ volatile("movw %%gs, %0" : "=r"(sel));
    return sel;
}

static void set_gs(unsigned short sel)
{
    __asm__ volatile("movw %w0, %%gs" : : "r"(sel) : "memory");
}

static unsigned int tls_base(void)
{
    unsigned int tcb;
    __asm__ volatile("movl %%gs:0, %0" : "=r"(tcb)); /* glibc's tcbhead_t.tcb */
    return tcb;
}

static void fill_tls_desc(struct user_desc *d, unsigned int entry, unsigned int base)
{
    d->entry_number = entry;
    d->base_addr = base;
    d->limit = 0xfffff;
    d->seg_32bit = 1;
    d->contents = 0;
    d->read_exec_only = 0;
    d->limit_in_pages = 1;
    d->seg_not_present = 0;
    d->useable = 1;
}

/* Each thread's own %gs, by thread id, for point 4 (a thread that ends
   leaves its slot; a process has far fewer threads than slots). */
#define SYS_gettid 224
#define SYS_write 4
#define SELECTOR_SLOTS 1024
static struct {
    int tid;
    unsigned short sel;
} selectors[SELECTOR_SLOTS];
static int selectors_used;

static void remember_selector(unsigned short sel)
{
    int slot = __atomic_fetch_add(&selectors_used, 1, __ATOMIC_RELAXED);
    if (slot >= SELECTOR_SLOTS)
        return;
    selectors[slot].sel = sel;
    __atomic_store_n(&selectors[slot].tid, (int)raw_syscall3(SYS_gettid, 0, 0, 0), __ATOMIC_RELEASE);
}

static unsigned short own_selector(void)
{
    int tid = (int)raw_syscall3(SYS_gettid, 0, 0, 0), i, used;
    used = __atomic_load_n(&selectors_used, __ATOMIC_RELAXED);
    for (i = (used < SELECTOR_SLOTS ? used : SELECTOR_SLOTS) - 1; i >= 0; i--)
        if (__atomic_load_n(&selectors[i].tid, __ATOMIC_ACQUIRE) == tid)
            return selectors[i].sel;
    return 0; /* a thread on the shared entry: its base is not known here */
}

/* Moves the calling thread's glibc TLS segment (%gs) to an LDT entry of its
   own, with the base %gs has now. */
static void own_tls_segment(void)
{
    struct user_desc d;
    int entry = __atomic_sub_fetch(&next_ldt_entry, 1, __ATOMIC_RELAXED);
    unsigned short sel = (unsigned short)((entry << 3) | 7); /* LDT, privilege level 3 */

    if (entry < LDT_LOWEST_OURS)
        return; /* out of entries: this thread stays on the shared one */
    fill_tls_desc(&d, entry, tls_base());
    if (raw_syscall3(SYS_modify_ldt, 0x11, (long)&d, sizeof d) != 0)
        return;
    set_gs(sel);
    remember_selector(sel);
}

__attribute__((constructor)) static void main_thread_tls(void)
{
    unsigned short sel = get_gs();
    if (!(sel & 4))
        gdt_tls_sel = sel;
    own_tls_segment();
}

struct thread_start {
    void *(*routine)(void *);
    void *arg;
    unsigned long sigmask[2];
};

typedef int (*pthread_create_fn)(void *, const void *, void *(*)(void *), void *);
typedef void *(*malloc_fn)(size_t);
typedef void (*free_fn)(void *);
static void *real_pthread_create, *real_malloc, *real_free;
static int create_lock;

static void *thread_trampoline(void *p)
{
    struct thread_start start = *(struct thread_start *)p;

    /* %gs was loaded from the GDT entry as the clone wrote it: this thread's
       own base, kept while every signal is blocked. */
    own_tls_segment();
    raw_syscall4(SYS_rt_sigprocmask, SIG_SETMASK, (long)start.sigmask, 0, sizeof start.sigmask);
    ((free_fn)next_symbol(&real_free, "free"))(p);
    return start.routine(start.arg);
}

/* The clone gives the new thread its base through the shared GDT entry, and
   its %gs from the creator's selector. So the creator writes its own base
   into that entry and stands on it for the clone, with every signal blocked
   (a return from a handler reloads %gs), and one creator at a time, as
   another's write to the entry would reach this one's new thread. */
int pthread_create(void *thread, const void *attr, void *(*routine)(void *), void *arg)
{
    pthread_create_fn create = (pthread_create_fn)next_symbol(&real_pthread_create, "pthread_create");
    struct thread_start *start;
    unsigned long all[2] = {~0UL, ~0UL}, before[2];
    unsigned short own = get_gs();
    struct user_desc d;
    int rc;

    if (!gdt_tls_sel || own == gdt_tls_sel)
        return create(thread, attr, routine, arg); /* nothing moved here */
    start = ((malloc_fn)next_symbol(&real_malloc, "malloc"))(sizeof *start);
    if (!start)
        return 11; /* EAGAIN, as pthread_create reports a lack of resources */
    start->routine = routine;
    start->arg = arg;
    raw_syscall4(SYS_rt_sigprocmask, SIG_BLOCK, (long)all, (long)before, sizeof all);
    start->sigmask[0] = before[0];
    start->sigmask[1] = before[1];
    while (__atomic_exchange_n(&create_lock, 1, __ATOMIC_ACQUIRE))
        raw_syscall3(SYS_sched_yield, 0, 0, 0);
    fill_tls_desc(&d, gdt_tls_sel >> 3, tls_base());
    raw_syscall3(SYS_set_thread_area, (long)&d, 0, 0);
    set_gs(gdt_tls_sel);
    rc = create(thread, attr, thread_trampoline, start);
    set_gs(own);
    __atomic_store_n(&create_lock, 0, __ATOMIC_RELEASE);
    raw_syscall4(SYS_rt_sigprocmask, SIG_SETMASK, (long)before, 0, sizeof before);
    if (rc != 0)
        ((free_fn)next_symbol(&real_free, "free"))(start);
    return rc;
}

/* Wine makes set_thread_area through syscall(); failing it sends Wine to
   its per-thread LDT entries for %fs. */
typedef long (*syscall_fn)(long, long, long, long, long, long, long);
static void *real_syscall;

long syscall(long nr, ...)
{
    syscall_fn f;
    long a[6];
    va_list ap;
    int i;

    if (nr == SYS_set_thread_area) {
        *__errno_location() = ENOSYS;
        return -1;
    }
    va_start(ap, nr);
    for (i = 0; i < 6; i++)
        a[i] = va_arg(ap, long);
    va_end(ap);
    f = (syscall_fn)next_symbol(&real_syscall, "syscall");
    return f(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
}

/* ---- 3. Trap numbers of fault signals --------------------------------- */

#define SIGILL 4
#define SIGTRAP 5
#define SIGBUS 7
#define SIGFPE 8
#define SIGSEGV 11
#define NSIG_TRACKED 12

/* i386 glibc's layouts */
struct siginfo_head {
    int si_signo, si_errno, si_code;
};
#define UC_GREGS_OFFSET 20 /* uc_flags, uc_link, uc_stack (3 words) */
#define REG_GS 0
#define REG_TRAPNO 12

static handler_fn wrapped[NSIG_TRACKED];

/* The trap the kernel would have reported for this signal and si_code. */
static int trap_of(int sig, int code)
{
    switch (sig) {
    case SIGSEGV:
        return code == 1 || code == 2 ? 14 /* page fault: SEGV_MAPERR, SEGV_ACCERR */
                                      : 13 /* general protection: SI_KERNEL */;
    case SIGBUS:
        return code == 1 ? 17 /* alignment check */ : 14;
    case SIGILL:
        return 6; /* invalid opcode */
    case SIGFPE:
        return code == 1 ? 0 /* FPE_INTDIV */ : code == 2 ? 4 /* FPE_INTOVF */ : 16 /* x87 */;
    case SIGTRAP:
        return code == 2 ? 1 /* TRAP_TRACE: single step */ : 3 /* breakpoint */;
    }
    return -1;
}

static void fill_in_trap(int sig, void *info, void *uc)
{
    int *gregs = (int *)((char *)uc + UC_GREGS_OFFSET);
    unsigned short sel;

    /* Point 4: with a null %gs any access through it faults; the return
       from here loads the selector put into the context. */
    if (sig == SIGSEGV && (gregs[REG_GS] & 0xffff) == 0 && (sel = own_selector()) != 0) {
        static const char note[] = "qemu_gaps: a fault with a null %gs; the thread's own selector restored\n";
        raw_syscall3(SYS_write, 2, (long)note, sizeof note - 1);
        gregs[REG_GS] = sel;
        return;
    }
    if (gregs[REG_TRAPNO] == -1)
        gregs[REG_TRAPNO] = trap_of(sig, ((struct siginfo_head *)info)->si_code);
    __atomic_load_n(&wrapped[sig], __ATOMIC_ACQUIRE)(sig, info, uc);
}

static int is_fault_signal(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP;
}

int sigaction(int sig, const struct k_sigaction *act, struct k_sigaction *old)
{
    if (!is_fault_signal(sig))
        return real_sigaction()(sig, act, old);
    return sigaction_wrapping(sig, act, old, &wrapped[sig], fill_in_trap);
}
