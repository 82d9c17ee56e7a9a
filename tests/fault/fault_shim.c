/* SPDX-FileCopyrightText: 2026 The Venquil developers */
/* SPDX-License-Identifier: GPL-3.0-or-later */

/* An LD_PRELOAD library that makes one file operation of a process fail, or kills the process
 * there, so the fault tests can meet a full disk, a failing device or a crash at an exact
 * point of a real venquil-cli run.
 *
 * Only operations on files inside one directory are seen ("counted"); everything else (the
 * libraries, /proc, the settings file, stdout and stderr, and whatever lies outside the
 * directory) passes straight through. The environment controls it:
 *
 *   VENQUIL_FAULT_DIR    the directory. A path is inside when, made absolute against the
 *                        working directory (or the *at() directory descriptor) and cleaned of
 *                        "." and ".." without following links, it is the directory itself or
 *                        lies below it. The directory is resolved with realpath() once
 *                        (cleaned the same way when it does not exist yet). Without it the
 *                        library does nothing.
 *   VENQUIL_FAULT_CALL   comma-separated kinds or function names; a call is counted when its
 *                        kind or its own name is listed ("all" counts every call). Kinds:
 *                          open    open open64 openat openat64 creat creat64 fopen fopen64
 *                                  and the fortified __open_2 family (reads count too)
 *                          write   write pwrite pwrite64 writev sendfile sendfile64
 *                                  copy_file_range
 *                          fsync   fsync fdatasync sync_file_range syncfs
 *                          rename  rename renameat renameat2 (inside when either path is)
 *                          unlink  unlink unlinkat remove rmdir
 *                          mkdir   mkdir mkdirat
 *                        Path calls are judged by their path; descriptor calls by the path the
 *                        descriptor names now (/proc/self/fd), so a temporary file that was
 *                        renamed or unlinked still counts where it lies.
 *                        Default: all.
 *   VENQUIL_FAULT_NTH    N >= 1: the Nth counted call fails (is not performed) with
 *                        VENQUIL_FAULT_ERRNO. 0 or unset: no fault.
 *   VENQUIL_FAULT_ERRNO  ENOSPC, EIO, EROFS, EACCES, EPERM, EDQUOT, ENOENT, EEXIST, EBUSY,
 *                        EINTR or a number. Default EIO.
 *   VENQUIL_FAULT_STICKY 1: call N and every later counted call fail (a disk that stays full).
 *   VENQUIL_FAULT_KILL   1: at call N the process sends itself SIGKILL instead, before the
 *                        call is performed.
 *   VENQUIL_FAULT_COUNT  file that receives the number of counted calls when the process
 *                        exits normally (not after a kill or _exit).
 *   VENQUIL_FAULT_TRACE  file that receives one line per counted call as it happens:
 *                        "N<TAB>function<TAB>path[<TAB>second path]<TAB>ok|killed|injected EIO"...
 *
 * Calls that glibc makes internally (fopen's own open, fclose's close, remove's unlink,
 * opendir) do not pass through the dynamic linker; the library catches them at the public
 * function (fopen, remove) instead. Directory listings and stat calls are never counted.
 */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum { K_OPEN = 1, K_WRITE = 2, K_FSYNC = 4, K_RENAME = 8, K_UNLINK = 16, K_MKDIR = 32 };

static int g_active;         /* VENQUIL_FAULT_DIR given and resolved */
static char g_dir[PATH_MAX]; /* resolved directory, no trailing slash */
static size_t g_dirLen;
static unsigned g_kinds;  /* kinds selected */
static char g_names[512]; /* ",name,name," of the functions selected by name */
static long g_nth;
static int g_errno = EIO;
static int g_sticky;
static int g_kill;
static char g_countFile[PATH_MAX];
static int g_traceFd = -1;
static long g_count;

/* ---- the real functions ---------------------------------------------------------------- */

/* dlsym gives a data pointer; POSIX lets it be copied into a function pointer. */
#define REAL(ret, name, params)                           \
    static ret(*real_##name) params;                      \
    static ret(*get_##name(void)) params {                \
        if (!real_##name) {                               \
            void* symbol = dlsym(RTLD_NEXT, #name);       \
            memcpy(&real_##name, &symbol, sizeof symbol); \
        }                                                 \
        return real_##name;                               \
    }

REAL(int, open, (const char*, int, ...))
REAL(int, open64, (const char*, int, ...))
REAL(int, openat, (int, const char*, int, ...))
REAL(int, openat64, (int, const char*, int, ...))
REAL(int, __open_2, (const char*, int))
REAL(int, __open64_2, (const char*, int))
REAL(int, __openat_2, (int, const char*, int))
REAL(int, __openat64_2, (int, const char*, int))
REAL(int, creat, (const char*, mode_t))
REAL(int, creat64, (const char*, mode_t))
REAL(FILE*, fopen, (const char*, const char*))
REAL(FILE*, fopen64, (const char*, const char*))
REAL(ssize_t, write, (int, const void*, size_t))
REAL(ssize_t, pwrite, (int, const void*, size_t, off_t))
REAL(ssize_t, pwrite64, (int, const void*, size_t, off64_t))
REAL(ssize_t, writev, (int, const struct iovec*, int))
REAL(ssize_t, sendfile, (int, int, off_t*, size_t))
REAL(ssize_t, sendfile64, (int, int, off64_t*, size_t))
REAL(ssize_t, copy_file_range, (int, off64_t*, int, off64_t*, size_t, unsigned))
REAL(int, fsync, (int))
REAL(int, fdatasync, (int))
REAL(int, sync_file_range, (int, off64_t, off64_t, unsigned))
REAL(int, syncfs, (int))
REAL(int, rename, (const char*, const char*))
REAL(int, renameat, (int, const char*, int, const char*))
REAL(int, renameat2, (int, const char*, int, const char*, unsigned))
REAL(int, unlink, (const char*))
REAL(int, unlinkat, (int, const char*, int))
REAL(int, remove, (const char*))
REAL(int, rmdir, (const char*))
REAL(int, mkdir, (const char*, mode_t))
REAL(int, mkdirat, (int, const char*, mode_t))

static int Absolute(int dirfd, const char* path, char* out, size_t size);

/* ---- configuration ---------------------------------------------------------------------- */

static int ErrnoFromName(const char* s) {
    static const struct {
        const char* name;
        int value;
    } table[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EROFS", EROFS},   {"EACCES", EACCES},
                 {"EPERM", EPERM},   {"EDQUOT", EDQUOT}, {"ENOENT", ENOENT}, {"EEXIST", EEXIST},
                 {"EBUSY", EBUSY},   {"EINTR", EINTR}};
    for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i)
        if (strcmp(s, table[i].name) == 0) return table[i].value;
    const int n = atoi(s);
    return n > 0 ? n : EIO;
}

static const char* ErrnoName(int e) {
    switch (e) {
        case ENOSPC:
            return "ENOSPC";
        case EIO:
            return "EIO";
        case EROFS:
            return "EROFS";
        case EACCES:
            return "EACCES";
        case EPERM:
            return "EPERM";
        case EDQUOT:
            return "EDQUOT";
        case ENOENT:
            return "ENOENT";
        case EEXIST:
            return "EEXIST";
        case EBUSY:
            return "EBUSY";
        case EINTR:
            return "EINTR";
        default:
            return "E?";
    }
}

static void ReadCalls(const char* list) {
    g_names[0] = ',';
    g_names[1] = '\0';
    char buf[512];
    snprintf(buf, sizeof buf, "%s", list);
    for (char *save = NULL, *tok = strtok_r(buf, ",", &save); tok;
         tok = strtok_r(NULL, ",", &save)) {
        if (strcmp(tok, "all") == 0)
            g_kinds |= ~0u;
        else if (strcmp(tok, "open") == 0)
            g_kinds |= K_OPEN;
        else if (strcmp(tok, "write") == 0)
            g_kinds |= K_WRITE;
        else if (strcmp(tok, "fsync") == 0)
            g_kinds |= K_FSYNC;
        else if (strcmp(tok, "rename") == 0)
            g_kinds |= K_RENAME;
        else if (strcmp(tok, "unlink") == 0)
            g_kinds |= K_UNLINK;
        else if (strcmp(tok, "mkdir") == 0)
            g_kinds |= K_MKDIR;
        else if (strlen(g_names) + strlen(tok) + 2 < sizeof g_names) {
            strcat(g_names, tok);
            strcat(g_names, ",");
        }
    }
}

static void ReadConfiguration(void) {
    const char* dir = getenv("VENQUIL_FAULT_DIR");
    if (dir && *dir && (realpath(dir, g_dir) || Absolute(AT_FDCWD, dir, g_dir, sizeof g_dir))) {
        g_dirLen = strlen(g_dir);
        while (g_dirLen > 1 && g_dir[g_dirLen - 1] == '/') g_dir[--g_dirLen] = '\0';
        g_active = 1;
    }
    const char* calls = getenv("VENQUIL_FAULT_CALL");
    ReadCalls(calls && *calls ? calls : "all");
    const char* nth = getenv("VENQUIL_FAULT_NTH");
    g_nth = nth ? atol(nth) : 0;
    const char* err = getenv("VENQUIL_FAULT_ERRNO");
    if (err && *err) g_errno = ErrnoFromName(err);
    const char* sticky = getenv("VENQUIL_FAULT_STICKY");
    g_sticky = sticky && strcmp(sticky, "1") == 0;
    const char* kill = getenv("VENQUIL_FAULT_KILL");
    g_kill = kill && strcmp(kill, "1") == 0;
    const char* count = getenv("VENQUIL_FAULT_COUNT");
    if (count) snprintf(g_countFile, sizeof g_countFile, "%s", count);
    const char* trace = getenv("VENQUIL_FAULT_TRACE");
    if (g_active && trace && *trace)
        g_traceFd = get_open()(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static void Configure(void) {
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, ReadConfiguration);
}

__attribute__((destructor)) static void WriteCount(void) {
    if (!g_countFile[0]) return;
    const int fd = get_open()(g_countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[32];
    const int n = snprintf(line, sizeof line, "%ld\n", __atomic_load_n(&g_count, __ATOMIC_SEQ_CST));
    get_write()(fd, line, (size_t)n);
    close(fd);
}

/* ---- paths ------------------------------------------------------------------------------ */

/* `path` made absolute against `dirfd` (AT_FDCWD: the working directory) and cleaned of "."
 * and ".." lexically, into `out`. Returns 0 when it cannot be made. */
static int Absolute(int dirfd, const char* path, char* out, size_t size) {
    char raw[2 * PATH_MAX];
    if (!path) return 0;
    if (path[0] == '/') {
        snprintf(raw, sizeof raw, "%s", path);
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base)) return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n <= 0) return 0;
            base[n] = '\0';
        }
        snprintf(raw, sizeof raw, "%s/%s", base, path);
    }
    /* Clean: split on '/', drop "" and ".", pop on "..". */
    size_t len = 0;
    out[0] = '\0';
    for (char *save = NULL, *seg = strtok_r(raw, "/", &save); seg;
         seg = strtok_r(NULL, "/", &save)) {
        if (strcmp(seg, ".") == 0) continue;
        if (strcmp(seg, "..") == 0) {
            while (len > 0 && out[len - 1] != '/') --len;
            if (len > 0) --len;
            out[len] = '\0';
            continue;
        }
        const size_t segLen = strlen(seg);
        if (len + 1 + segLen + 1 > size) return 0;
        out[len++] = '/';
        memcpy(out + len, seg, segLen);
        len += segLen;
        out[len] = '\0';
    }
    if (len == 0) snprintf(out, size, "/");
    return 1;
}

static int Inside(const char* absolute) {
    return strncmp(absolute, g_dir, g_dirLen) == 0 &&
           (absolute[g_dirLen] == '\0' || absolute[g_dirLen] == '/' || g_dirLen == 1);
}

static int PathOfFd(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, out, size - 1);
    if (n <= 0) return 0;
    out[n] = '\0';
    return 1;
}

/* ---- the decision ----------------------------------------------------------------------- */

static int Selected(unsigned kind, const char* name) {
    if (g_kinds & kind) return 1;
    char key[64];
    snprintf(key, sizeof key, ",%s,", name);
    return strstr(g_names, key) != NULL;
}

static void Trace(long n, const char* name, const char* a, const char* b, const char* what) {
    if (g_traceFd < 0) return;
    char line[3 * PATH_MAX];
    int len = snprintf(line, sizeof line, "%ld\t%s\t%s%s%s\t%s\n", n, name, a, b ? "\t" : "",
                       b ? b : "", what);
    if (len > (int)sizeof line - 1) len = (int)sizeof line - 1;
    get_write()(g_traceFd, line, (size_t)len);
}

/* Counts the call when it concerns the directory and returns whether it must fail (errno is
 * then set). `a` and `b` are absolute paths or NULL. Kills the process when asked to. */
static int Decide(unsigned kind, const char* name, const char* a, const char* b) {
    if (!g_active || !Selected(kind, name)) return 0;
    if (!((a && Inside(a)) || (b && Inside(b)))) return 0;
    const long n = __atomic_add_fetch(&g_count, 1, __ATOMIC_SEQ_CST);
    const int hit = g_nth > 0 && (n == g_nth || (g_sticky && n > g_nth));
    if (!hit) {
        Trace(n, name, a ? a : "", b, "ok");
        return 0;
    }
    if (g_kill) {
        Trace(n, name, a ? a : "", b, "killed");
        raise(SIGKILL);
    }
    char what[32];
    snprintf(what, sizeof what, "injected %s", ErrnoName(g_errno));
    Trace(n, name, a ? a : "", b, what);
    errno = g_errno;
    return 1;
}

static int DecidePath(unsigned kind, const char* name, int dirfd, const char* path) {
    Configure();
    if (!g_active || !Selected(kind, name)) return 0;
    char abs[PATH_MAX];
    if (!Absolute(dirfd, path, abs, sizeof abs)) return 0;
    return Decide(kind, name, abs, NULL);
}

static int DecidePaths(unsigned kind, const char* name, int fd1, const char* p1, int fd2,
                       const char* p2) {
    Configure();
    if (!g_active || !Selected(kind, name)) return 0;
    char a[PATH_MAX], b[PATH_MAX];
    const int haveA = Absolute(fd1, p1, a, sizeof a);
    const int haveB = Absolute(fd2, p2, b, sizeof b);
    return Decide(kind, name, haveA ? a : NULL, haveB ? b : NULL);
}

static int DecideFd(unsigned kind, const char* name, int fd) {
    Configure();
    if (!g_active || !Selected(kind, name)) return 0;
    char path[PATH_MAX];
    if (!PathOfFd(fd, path, sizeof path)) return 0;
    return Decide(kind, name, path, NULL);
}

/* ---- open ------------------------------------------------------------------------------- */

static mode_t ModeArg(int flags, va_list ap) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeArg(flags, ap);
    va_end(ap);
    if (DecidePath(K_OPEN, "open", AT_FDCWD, path)) return -1;
    return get_open()(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeArg(flags, ap);
    va_end(ap);
    if (DecidePath(K_OPEN, "open64", AT_FDCWD, path)) return -1;
    return get_open64()(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeArg(flags, ap);
    va_end(ap);
    if (DecidePath(K_OPEN, "openat", dirfd, path)) return -1;
    return get_openat()(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeArg(flags, ap);
    va_end(ap);
    if (DecidePath(K_OPEN, "openat64", dirfd, path)) return -1;
    return get_openat64()(dirfd, path, flags, mode);
}

int __open_2(const char* path, int flags) {
    if (DecidePath(K_OPEN, "__open_2", AT_FDCWD, path)) return -1;
    return get___open_2()(path, flags);
}

int __open64_2(const char* path, int flags) {
    if (DecidePath(K_OPEN, "__open64_2", AT_FDCWD, path)) return -1;
    return get___open64_2()(path, flags);
}

int __openat_2(int dirfd, const char* path, int flags) {
    if (DecidePath(K_OPEN, "__openat_2", dirfd, path)) return -1;
    return get___openat_2()(dirfd, path, flags);
}

int __openat64_2(int dirfd, const char* path, int flags) {
    if (DecidePath(K_OPEN, "__openat64_2", dirfd, path)) return -1;
    return get___openat64_2()(dirfd, path, flags);
}

int creat(const char* path, mode_t mode) {
    if (DecidePath(K_OPEN, "creat", AT_FDCWD, path)) return -1;
    return get_creat()(path, mode);
}

int creat64(const char* path, mode_t mode) {
    if (DecidePath(K_OPEN, "creat64", AT_FDCWD, path)) return -1;
    return get_creat64()(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
    if (DecidePath(K_OPEN, "fopen", AT_FDCWD, path)) return NULL;
    return get_fopen()(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    if (DecidePath(K_OPEN, "fopen64", AT_FDCWD, path)) return NULL;
    return get_fopen64()(path, mode);
}

/* ---- write and flush -------------------------------------------------------------------- */

ssize_t write(int fd, const void* buf, size_t n) {
    if (DecideFd(K_WRITE, "write", fd)) return -1;
    return get_write()(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
    if (DecideFd(K_WRITE, "pwrite", fd)) return -1;
    return get_pwrite()(fd, buf, n, off);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t off) {
    if (DecideFd(K_WRITE, "pwrite64", fd)) return -1;
    return get_pwrite64()(fd, buf, n, off);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    if (DecideFd(K_WRITE, "writev", fd)) return -1;
    return get_writev()(fd, iov, count);
}

ssize_t sendfile(int out, int in, off_t* off, size_t n) {
    if (DecideFd(K_WRITE, "sendfile", out)) return -1;
    return get_sendfile()(out, in, off, n);
}

ssize_t sendfile64(int out, int in, off64_t* off, size_t n) {
    if (DecideFd(K_WRITE, "sendfile64", out)) return -1;
    return get_sendfile64()(out, in, off, n);
}

ssize_t copy_file_range(int in, off64_t* inOff, int out, off64_t* outOff, size_t n,
                        unsigned flags) {
    if (DecideFd(K_WRITE, "copy_file_range", out)) return -1;
    return get_copy_file_range()(in, inOff, out, outOff, n, flags);
}

int fsync(int fd) {
    if (DecideFd(K_FSYNC, "fsync", fd)) return -1;
    return get_fsync()(fd);
}

int fdatasync(int fd) {
    if (DecideFd(K_FSYNC, "fdatasync", fd)) return -1;
    return get_fdatasync()(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned flags) {
    if (DecideFd(K_FSYNC, "sync_file_range", fd)) return -1;
    return get_sync_file_range()(fd, offset, count, flags);
}

int syncfs(int fd) {
    if (DecideFd(K_FSYNC, "syncfs", fd)) return -1;
    return get_syncfs()(fd);
}

/* ---- names ------------------------------------------------------------------------------ */

int rename(const char* from, const char* to) {
    if (DecidePaths(K_RENAME, "rename", AT_FDCWD, from, AT_FDCWD, to)) return -1;
    return get_rename()(from, to);
}

int renameat(int fromFd, const char* from, int toFd, const char* to) {
    if (DecidePaths(K_RENAME, "renameat", fromFd, from, toFd, to)) return -1;
    return get_renameat()(fromFd, from, toFd, to);
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
    if (DecidePaths(K_RENAME, "renameat2", fromFd, from, toFd, to)) return -1;
    return get_renameat2()(fromFd, from, toFd, to, flags);
}

int unlink(const char* path) {
    if (DecidePath(K_UNLINK, "unlink", AT_FDCWD, path)) return -1;
    return get_unlink()(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    if (DecidePath(K_UNLINK, "unlinkat", dirfd, path)) return -1;
    return get_unlinkat()(dirfd, path, flags);
}

int remove(const char* path) {
    if (DecidePath(K_UNLINK, "remove", AT_FDCWD, path)) return -1;
    return get_remove()(path);
}

int rmdir(const char* path) {
    if (DecidePath(K_UNLINK, "rmdir", AT_FDCWD, path)) return -1;
    return get_rmdir()(path);
}

int mkdir(const char* path, mode_t mode) {
    if (DecidePath(K_MKDIR, "mkdir", AT_FDCWD, path)) return -1;
    return get_mkdir()(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
    if (DecidePath(K_MKDIR, "mkdirat", dirfd, path)) return -1;
    return get_mkdirat()(dirfd, path, mode);
}
