/* A disk that fails under the program, for one file or one folder only: a
 * library preloaded into the program (LD_PRELOAD) that makes the system's
 * writes or flushes of that file fail with a chosen error, wherever in the
 * process they come from (the program's own code or the engine's threads).
 *
 * Set by the environment:
 *   FAILINGDISK_SUFFIX  files whose path ends so ("...convertendo"), or
 *   FAILINGDISK_FOLDER  the folder of exactly this path, opened as a folder
 *   FAILINGDISK_CALL    "write" (write, pwrite, writev, pwritev and their 64-bit names)
 *                       or "flush" (fsync, fdatasync)
 *   FAILINGDISK_ERRNO   the error, as a number
 *   FAILINGDISK_FROM    "program" (the executable's own code), "engine" (the
 *                       Firebird engine's library), or unset for any caller
 *   FAILINGDISK_NTH     the first call that fails, counting only the calls that
 *                       match all of the above (1 when unset)
 *
 * A write that failed stays failed: every later matching write fails too, as
 * on a disk gone bad. A flush fails once, the one chosen: Linux tells a failed
 * write-back once, and a later flush through a descriptor opened after it
 * succeeds, though the pages it could not write are gone. A program that
 * flushes again and goes on passes for a sound file: what these faults catch.
 */
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

extern "C" {

enum { kMaxFd = 4096 };

/* The descriptors opened on the watched file or folder. */
static int watched[kMaxFd];

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static long matched;      /* matching calls so far */
static int writesFailing; /* a write failed: every later one fails */

static const char* Env(const char* name) {
    const char* v = getenv(name);
    return v && *v ? v : NULL;
}

static int IsCall(const char* kind) {
    const char* c = Env("FAILINGDISK_CALL");
    return c && strcmp(c, kind) == 0;
}

static int Watches(const char* path, int flags) {
    if (!path) return 0;
    const char* folder = Env("FAILINGDISK_FOLDER");
    if (folder) return (flags & O_DIRECTORY) && strcmp(path, folder) == 0;
    const char* suffix = Env("FAILINGDISK_SUFFIX");
    if (!suffix) return 0;
    const size_t n = strlen(path), s = strlen(suffix);
    return n >= s && strcmp(path + n - s, suffix) == 0;
}

/* Whether the code at `at` belongs to the caller asked for. */
static int FromCaller(const void* at) {
    const char* from = Env("FAILINGDISK_FROM");
    if (!from) return 1;
    Dl_info caller, program;
    if (!dladdr(at, &caller)) return 0;
    if (strcmp(from, "program") == 0)
        return dladdr((const void*)getauxval(AT_ENTRY), &program) && caller.dli_fbase == program.dli_fbase;
    if (strcmp(from, "engine") == 0) return caller.dli_fname && strstr(caller.dli_fname, "libEngine") != NULL;
    return 0;
}

static void Opened(int fd, const char* path, int flags) {
    if (fd >= 0 && fd < kMaxFd) watched[fd] = Watches(path, flags);
}

static int IsWatched(int fd) { return fd >= 0 && fd < kMaxFd && watched[fd]; }

/* The call is the one chosen (FAILINGDISK_NTH), counting matching calls. Under the lock. */
static int Chosen(void) {
    const char* nth = Env("FAILINGDISK_NTH");
    return ++matched == (nth ? atol(nth) : 1);
}

/* Whether this write of a watched descriptor fails. */
static int WriteFails(int fd, const void* at) {
    if (!IsWatched(fd) || !IsCall("write")) return 0;
    pthread_mutex_lock(&lock);
    if (!writesFailing && FromCaller(at) && Chosen()) writesFailing = 1;
    const int fail = writesFailing;
    pthread_mutex_unlock(&lock);
    return fail;
}

/* Whether this flush of a watched descriptor fails. */
static int FlushFails(int fd, const void* at) {
    if (!IsWatched(fd) || !IsCall("flush")) return 0;
    pthread_mutex_lock(&lock);
    const int fail = FromCaller(at) && Chosen();
    pthread_mutex_unlock(&lock);
    return fail;
}

static int Errno(void) {
    const char* e = Env("FAILINGDISK_ERRNO");
    return e ? atoi(e) : EIO;
}

// The system's own function of that name, found once.
#define REAL(name, ...) \
    using Fn = __VA_ARGS__; \
    static const Fn real_ = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name))

#define FAIL_IF(cond) \
    do { \
        if (cond) { \
            errno = Errno(); \
            return -1; \
        } \
    } while (0)

static int ModeArg(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0; }

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const int mode = ModeArg(flags, ap);
    va_end(ap);
    REAL("open", int (*)(const char*, int, ...));
    const int fd = real_(path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const int mode = ModeArg(flags, ap);
    va_end(ap);
    REAL("open64", int (*)(const char*, int, ...));
    const int fd = real_(path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const int mode = ModeArg(flags, ap);
    va_end(ap);
    REAL("openat", int (*)(int, const char*, int, ...));
    const int fd = real_(dir, path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const int mode = ModeArg(flags, ap);
    va_end(ap);
    REAL("openat64", int (*)(int, const char*, int, ...));
    const int fd = real_(dir, path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int close(int fd) {
    REAL("close", int (*)(int));
    if (fd >= 0 && fd < kMaxFd) watched[fd] = 0;
    return real_(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL("write", ssize_t(*)(int, const void*, size_t));
    FAIL_IF(WriteFails(fd, __builtin_return_address(0)));
    return real_(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    REAL("pwrite", ssize_t(*)(int, const void*, size_t, off_t));
    FAIL_IF(WriteFails(fd, __builtin_return_address(0)));
    return real_(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    REAL("pwrite64", ssize_t(*)(int, const void*, size_t, off64_t));
    FAIL_IF(WriteFails(fd, __builtin_return_address(0)));
    return real_(fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* iov, int n) {
    REAL("writev", ssize_t(*)(int, const struct iovec*, int));
    FAIL_IF(WriteFails(fd, __builtin_return_address(0)));
    return real_(fd, iov, n);
}

ssize_t pwritev(int fd, const struct iovec* iov, int n, off_t at) {
    REAL("pwritev", ssize_t(*)(int, const struct iovec*, int, off_t));
    FAIL_IF(WriteFails(fd, __builtin_return_address(0)));
    return real_(fd, iov, n, at);
}

ssize_t pwritev64(int fd, const struct iovec* iov, int n, off64_t at) {
    REAL("pwritev64", ssize_t(*)(int, const struct iovec*, int, off64_t));
    FAIL_IF(WriteFails(fd, __builtin_return_address(0)));
    return real_(fd, iov, n, at);
}

int fsync(int fd) {
    REAL("fsync", int (*)(int));
    FAIL_IF(FlushFails(fd, __builtin_return_address(0)));
    return real_(fd);
}

int fdatasync(int fd) {
    REAL("fdatasync", int (*)(int));
    FAIL_IF(FlushFails(fd, __builtin_return_address(0)));
    return real_(fd);
}

}  // extern "C"
