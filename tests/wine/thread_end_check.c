/*
 * Proves the guard of a process's end (thread_end_guard.c) on its own,
 * with the fault handler standing in for Wine's, which here ends the
 * process with 3. Test equipment only.
 *   thread_end_check ending   a thread faults inside pthread_exit (in a
 *                             clean-up handler, where glibc's unwinding runs
 *                             them): with the guard only that thread ends,
 *                             and the process ends with 0
 *   thread_end_check running  a thread that is not ending faults: the
 *                             handler still gets the fault (3)
 */
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

static void on_fault(int sig, siginfo_t *info, void *uc)
{
    (void)sig, (void)info, (void)uc;
    _exit(3);
}

/* Null, but not to the compiler, which would put a trap of its own there. */
static int *volatile nowhere;

static void fault(void *unused)
{
    (void)unused;
    *nowhere = 1;
}

static void *ending(void *unused)
{
    pthread_cleanup_push(fault, unused);
    pthread_exit(NULL);
    pthread_cleanup_pop(0);
    return NULL;
}

static void *running(void *unused)
{
    fault(unused);
    return NULL;
}

int main(int argc, char **argv)
{
    struct sigaction act;
    pthread_t thread;

    if (argc != 2 || (strcmp(argv[1], "ending") && strcmp(argv[1], "running")))
        return 2;
    memset(&act, 0, sizeof act);
    act.sa_sigaction = on_fault;
    act.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &act, NULL);
    if (pthread_create(&thread, NULL, strcmp(argv[1], "ending") ? running : ending, NULL))
        return 2;
    pthread_join(thread, NULL);
    return 0;
}
