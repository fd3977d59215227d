/*
 * Preloaded into the Unix process of a Windows program under Wine: writes
 * the status the process ends with to $E2E_EXIT_RECORDS/PID before that
 * process's own exit runs. Test equipment only.
 *
 * Wine ends a Windows process by closing its connection to the wineserver
 * and then calling exit(), which runs the exit handlers of every Unix
 * library loaded (X11, fontconfig, ...). The wineserver takes the closed
 * connection as the process's end and gives its Unix side about half a
 * second (1/64 s, doubled until 1/2 s) before it kills it with SIGKILL,
 * whatever the Windows exit code was. On a loaded machine, and more so in
 * emulation, those exit handlers can take longer: a program that ended
 * with 0 is then seen as killed (137). The record tells the two apart.
 *
 * Freestanding (-nostdlib), like the emulation's shim: the few libc
 * functions it calls are found in the process's own libc at run time, so it
 * builds for 32 bits without i386 development files.
 */
#include <stddef.h>

#define RTLD_NEXT ((void *)-1L)
#define O_WRONLY 01
#define O_CREAT 0100
#define O_TRUNC 01000

extern void *dlsym(void *handle, const char *name);
extern char *getenv(const char *name);
extern int getpid(void);
extern int open(const char *path, int flags, ...);
extern long write(int fd, const void *buf, size_t count);
extern int close(int fd);
extern void _exit(int status) __attribute__((noreturn));

/* Writes N in decimal at P; answers the end. */
static char *put_number(char *p, unsigned n)
{
    char digits[12];
    int i = 0;
    do {
        digits[i++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    while (i) *p++ = digits[--i];
    return p;
}

static void record(int status)
{
    const char *dir = getenv("E2E_EXIT_RECORDS");
    char path[4096], line[16], *p = path, *end;
    int fd;

    if (!dir || !*dir) return;
    while (*dir && p < path + sizeof(path) - 16) *p++ = *dir++;
    if (*dir) return; /* a folder name too long for the buffer: no record */
    *p++ = '/';
    p = put_number(p, (unsigned)getpid());
    *p = 0;
    /* As the parent's wait sees it: the low byte. */
    end = put_number(line, (unsigned)status & 0xff);
    *end++ = '\n';
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    write(fd, line, (size_t)(end - line));
    close(fd);
}

__attribute__((noreturn)) void exit(int status)
{
    void (*real_exit)(int) = (void (*)(int))dlsym(RTLD_NEXT, "exit");
    record(status);
    if (real_exit) real_exit(status);
    _exit(status);
}
