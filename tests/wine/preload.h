/*
 * What the libraries preloaded into Wine's processes to stand between Wine
 * and its signal handlers share: the guard of a process's end (64 bits) and
 * the emulation's shim (32 bits). Both are freestanding (-nostdlib) and find
 * the functions they wrap in the process's own libc at run time. Header
 * only, so that each library stays one file built on its own. Test
 * equipment only.
 */
#ifndef SORVIK_TESTS_WINE_PRELOAD_H
#define SORVIK_TESTS_WINE_PRELOAD_H

#include <stddef.h>

#define RTLD_NEXT ((void *)-1L)
#define SA_SIGINFO 4

extern void *dlsym(void *handle, const char *name);

/* The next definition of NAME after the library's own, looked up once. */
static inline void *next_symbol(void **slot, const char *name)
{
    void *f = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (!f) {
        f = dlsym(RTLD_NEXT, name);
        __atomic_store_n(slot, f, __ATOMIC_RELEASE);
    }
    return f;
}

/* glibc's struct sigaction, in either word size: its mask is 128 bytes. */
struct k_sigaction {
    void (*handler)(int, void *, void *);
    unsigned long mask[128 / sizeof(unsigned long)];
    int flags;
    void (*restorer)(void);
};
typedef void (*handler_fn)(int, void *, void *);
typedef int (*sigaction_fn)(int, const struct k_sigaction *, struct k_sigaction *);

/* libc's own sigaction. */
static inline sigaction_fn real_sigaction(void)
{
    static void *slot;
    return (sigaction_fn)next_symbol(&slot, "sigaction");
}

/* sigaction(SIG, ACT, OLD) with WRAPPER installed in place of a SA_SIGINFO
   handler that ACT sets; that handler is kept in *WRAPPED for WRAPPER to
   call. A caller that asks for the handler in place is told its own. */
static inline int sigaction_wrapping(int sig, const struct k_sigaction *act, struct k_sigaction *old,
                                     handler_fn *wrapped, handler_fn wrapper)
{
    struct k_sigaction mine;
    handler_fn before = __atomic_load_n(wrapped, __ATOMIC_ACQUIRE);
    int rc;

    if (act && (act->flags & SA_SIGINFO) && (unsigned long)act->handler > 1) {
        size_t i;
        /* by hand: a struct copy may become a call to memcpy */
        for (i = 0; i < sizeof mine; i++)
            ((volatile char *)&mine)[i] = ((const char *)act)[i];
        __atomic_store_n(wrapped, act->handler, __ATOMIC_RELEASE);
        mine.handler = wrapper;
        act = &mine;
    }
    rc = real_sigaction()(sig, act, old);
    if (rc == 0 && old && old->handler == wrapper)
        old->handler = before;
    return rc;
}

#endif
