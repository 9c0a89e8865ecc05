// A fault-injecting file layer under the program, loaded with LD_PRELOAD:
// it records every change the program makes to the files of one folder
// (writes, truncations, creations, renames, removals, syncs of files and of
// folders), in the order the program asks for them, and can kill the
// program (SIGKILL) just before the N-th of them. The crash tests build from
// the record the disk states a power cut could leave, and kill the program
// at chosen moments inside an action.
//
// Environment:
//   QOR_SHIM_DIR      the folder watched (absolute); files below it count
//   QOR_SHIM_LOG      where the record goes (appended), when set
//   QOR_SHIM_KILL_AT  N: SIGKILL just before the N-th change (1-based)
//   QOR_SHIM_FAIL_AT  N: the N-th change fails instead of being made: the
//                     call returns -1 with QOR_SHIM_FAIL_ERRNO (a create,
//                     write, cut, sync, rename or removal that the disk
//                     refuses); the changes before and after it are made
//   QOR_SHIM_FAIL_FROM N: every change from the N-th on fails (a disk that
//                     went bad, or read-only, and stays so)
//   QOR_SHIM_FAIL_ERRNO  EIO (the default), ENOSPC, EROFS, EACCES or a number
//   QOR_SHIM_OUTSIDE_LOG  where changes to files outside the folder are
//                     noted (one "kind<TAB>absolute path" line each), when set
//
// The record, one entry per change, fields separated by tabs, paths relative
// to the folder:
//   C path            a file created
//   F path size       a file cut (or extended) to size (also O_TRUNC)
//   W path offset n   n bytes written at offset; the n bytes follow the line,
//                     then a newline
//   S path            a file synced (fsync, fdatasync)
//   D path            a folder synced ("." for the folder itself)
//   R from to         a rename
//   U path            a removal
// An entry is written before the change is made, so a kill between the two
// leaves an entry whose change never happened (the tests allow for it). A
// change made to fail is not recorded (it never happened); its number
// counts all the same.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define MAX_FDS 65536

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char* fdPath[MAX_FDS];  // relative path of a watched fd, else NULL
static char fdIsDir[MAX_FDS];
static const char* watched;
static size_t watchedLength;
static int logFd = -1;
static long killAt;
static long failAt;
static long failFrom;
static int failErrno = EIO;
static int outsideFd = -1;
static long count;
static int ready;

static ssize_t (*realWrite)(int, const void*, size_t);
static ssize_t (*realPwrite)(int, const void*, size_t, off_t);
static int (*realOpen)(const char*, int, ...);
static int (*realOpenat)(int, const char*, int, ...);
static int (*realClose)(int);
static int (*realFtruncate)(int, off_t);
static int (*realRename)(const char*, const char*);
static int (*realUnlink)(const char*);
static int (*realFsync)(int);
static int (*realFdatasync)(int);

static void setUp(void)
{
    if (ready)
        return;
    realWrite = dlsym(RTLD_NEXT, "write");
    realPwrite = dlsym(RTLD_NEXT, "pwrite64");
    realOpen = dlsym(RTLD_NEXT, "open64");
    realOpenat = dlsym(RTLD_NEXT, "openat64");
    realClose = dlsym(RTLD_NEXT, "close");
    realFtruncate = dlsym(RTLD_NEXT, "ftruncate64");
    realRename = dlsym(RTLD_NEXT, "rename");
    realUnlink = dlsym(RTLD_NEXT, "unlink");
    realFsync = dlsym(RTLD_NEXT, "fsync");
    realFdatasync = dlsym(RTLD_NEXT, "fdatasync");
    watched = getenv("QOR_SHIM_DIR");
    watchedLength = watched ? strlen(watched) : 0;
    const char* log = getenv("QOR_SHIM_LOG");
    if (log)
        logFd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* k = getenv("QOR_SHIM_KILL_AT");
    killAt = k ? atol(k) : 0;
    const char* f = getenv("QOR_SHIM_FAIL_AT");
    failAt = f ? atol(f) : 0;
    const char* from = getenv("QOR_SHIM_FAIL_FROM");
    failFrom = from ? atol(from) : 0;
    const char* e = getenv("QOR_SHIM_FAIL_ERRNO");
    if (e) {
        if (strcmp(e, "EIO") == 0)
            failErrno = EIO;
        else if (strcmp(e, "ENOSPC") == 0)
            failErrno = ENOSPC;
        else if (strcmp(e, "EROFS") == 0)
            failErrno = EROFS;
        else if (strcmp(e, "EACCES") == 0)
            failErrno = EACCES;
        else if (atoi(e) > 0)
            failErrno = atoi(e);
    }
    const char* outside = getenv("QOR_SHIM_OUTSIDE_LOG");
    if (outside)
        outsideFd = realOpen(outside, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ready = 1;
}

// The path relative to the watched folder (malloc'd), or NULL outside it.
static char* relative(const char* path)
{
    if (!watched || !path)
        return NULL;
    char full[8192];
    if (path[0] == '/') {
        snprintf(full, sizeof full, "%s", path);
    } else {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return NULL;
        snprintf(full, sizeof full, "%s/%s", cwd, path);
    }
    // "/./" and a trailing "/." dropped: the store joins "." to names.
    char* p;
    while ((p = strstr(full, "/./")) != NULL)
        memmove(p, p + 2, strlen(p + 2) + 1);
    size_t n = strlen(full);
    if (n >= 2 && strcmp(full + n - 2, "/.") == 0)
        full[n - 2] = '\0';
    n = strlen(full);
    while (n > 1 && full[n - 1] == '/')
        full[--n] = '\0';
    if (strncmp(full, watched, watchedLength) != 0)
        return NULL;
    if (full[watchedLength] == '\0')
        return strdup(".");
    if (full[watchedLength] != '/')
        return NULL;
    return strdup(full + watchedLength + 1);
}

static void logAll(const char* bytes, size_t n)
{
    while (n > 0) {
        ssize_t w = realWrite(logFd, bytes, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            return;
        }
        bytes += w;
        n -= (size_t)w;
    }
}

// Counts a change, kills when its number is the one asked for, and records
// it (the line, then `data` when there is some). Returns 0 when the change
// is to be made, or the error number it fails with (then not recorded).
static int change(const char* line, const void* data, size_t n)
{
    ++count;
    if (killAt > 0 && count == killAt)
        raise(SIGKILL);
    if ((failAt > 0 && count == failAt) || (failFrom > 0 && count >= failFrom))
        return failErrno;
    if (logFd < 0)
        return 0;
    int saved = errno;
    logAll(line, strlen(line));
    if (data) {
        logAll(data, n);
        logAll("\n", 1);
    }
    errno = saved;
    return 0;
}

// Notes a change to a file outside the watched folder (the harness checks
// that the program makes none there but its own log and cache files).
static void noteOutside(char kind, const char* path)
{
    if (outsideFd < 0 || !path || !watched)
        return;
    char line[8300];
    snprintf(line, sizeof line, "%c\t%s\n", kind, path);
    const int saved = errno;
    const size_t n = strlen(line);
    if (realWrite(outsideFd, line, n) < 0) {
    }
    errno = saved;
}

static void noteOpen(int fd, const char* path, int flags, int existed)
{
    if (fd < 0 || fd >= MAX_FDS)
        return;
    char* rel = relative(path);
    // Another descriptor of a file already open ("/proc/self/fd/N"): the
    // same file, so its syncs count for it.
    if (!rel && strncmp(path, "/proc/self/fd/", 14) == 0) {
        const int other = atoi(path + 14);
        if (other >= 0 && other < MAX_FDS && fdPath[other])
            rel = strdup(fdPath[other]);
    }
    free(fdPath[fd]);
    fdPath[fd] = rel;
    struct stat info;
    fdIsDir[fd] = rel && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    (void)flags;
    (void)existed;
}

static int openCommon(int dirfd, const char* path, int flags, mode_t mode)
{
    setUp();
    pthread_mutex_lock(&lock);
    char* rel = (dirfd == AT_FDCWD || path[0] == '/') ? relative(path) : NULL;
    int refused = 0;
    if (rel && (flags & (O_CREAT | O_TRUNC))) {
        struct stat info;
        const int existed = stat(path, &info) == 0;
        char line[8300];
        if (!existed && (flags & O_CREAT)) {
            snprintf(line, sizeof line, "C\t%s\n", rel);
            refused = change(line, NULL, 0);
        } else if (existed && (flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && info.st_size > 0) {
            snprintf(line, sizeof line, "F\t%s\t0\n", rel);
            refused = change(line, NULL, 0);
        }
    }
    if (!rel && (flags & (O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)) && strncmp(path, "/proc/", 6) != 0 &&
        strncmp(path, "/dev/", 5) != 0) {
        char full[8192];
        char cwd[4096];
        if (path[0] != '/' && dirfd == AT_FDCWD && getcwd(cwd, sizeof cwd))
            snprintf(full, sizeof full, "%s/%s", cwd, path);
        else
            snprintf(full, sizeof full, "%s", path);
        noteOutside('O', full);
    }
    free(rel);
    if (refused) {
        pthread_mutex_unlock(&lock);
        errno = refused;
        return -1;
    }
    const int fd = dirfd == AT_FDCWD ? realOpen(path, flags, mode) : realOpenat(dirfd, path, flags, mode);
    const int saved = errno;
    if (dirfd == AT_FDCWD || path[0] == '/')
        noteOpen(fd, path, flags, 0);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return fd;
}

// The mode argument of an open call: there only when the call may create
// a file. A macro, since va_start must stand in the variadic call itself.
#define READ_OPEN_MODE(flags, mode)            \
    do {                                       \
        if ((flags) & (O_CREAT | O_TMPFILE)) { \
            va_list ap;                        \
            va_start(ap, flags);               \
            (mode) = va_arg(ap, mode_t);       \
            va_end(ap);                        \
        }                                      \
    } while (0)

int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    READ_OPEN_MODE(flags, mode);
    return openCommon(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    mode_t mode = 0;
    READ_OPEN_MODE(flags, mode);
    return openCommon(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    mode_t mode = 0;
    READ_OPEN_MODE(flags, mode);
    return openCommon(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    mode_t mode = 0;
    READ_OPEN_MODE(flags, mode);
    return openCommon(dirfd, path, flags, mode);
}

int close(int fd)
{
    setUp();
    pthread_mutex_lock(&lock);
    if (fd >= 0 && fd < MAX_FDS) {
        free(fdPath[fd]);
        fdPath[fd] = NULL;
    }
    pthread_mutex_unlock(&lock);
    return realClose(fd);
}

// 0, or the error number the write fails with.
static int noteWrite(int fd, off_t offset, const void* data, size_t n)
{
    if (fd < 0 || fd >= MAX_FDS || !fdPath[fd] || n == 0)
        return 0;
    char line[8300];
    snprintf(line, sizeof line, "W\t%s\t%lld\t%zu\n", fdPath[fd], (long long)offset, n);
    return change(line, data, n);
}

ssize_t write(int fd, const void* data, size_t n)
{
    setUp();
    pthread_mutex_lock(&lock);
    int refused = 0;
    if (fd >= 0 && fd < MAX_FDS && fdPath[fd]) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        refused = noteWrite(fd, at, data, n);
    }
    pthread_mutex_unlock(&lock);
    if (refused) {
        errno = refused;
        return -1;
    }
    return realWrite(fd, data, n);
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t offset)
{
    setUp();
    pthread_mutex_lock(&lock);
    const int refused = noteWrite(fd, offset, data, n);
    pthread_mutex_unlock(&lock);
    if (refused) {
        errno = refused;
        return -1;
    }
    return realPwrite(fd, data, n, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t n, off_t offset)
{
    return pwrite(fd, data, n, offset);
}

int ftruncate(int fd, off_t size)
{
    setUp();
    pthread_mutex_lock(&lock);
    int refused = 0;
    if (fd >= 0 && fd < MAX_FDS && fdPath[fd]) {
        char line[8300];
        snprintf(line, sizeof line, "F\t%s\t%lld\n", fdPath[fd], (long long)size);
        refused = change(line, NULL, 0);
    }
    pthread_mutex_unlock(&lock);
    if (refused) {
        errno = refused;
        return -1;
    }
    return realFtruncate(fd, size);
}

int ftruncate64(int fd, off_t size)
{
    return ftruncate(fd, size);
}

static int syncCommon(int fd, int data)
{
    setUp();
    pthread_mutex_lock(&lock);
    int refused = 0;
    if (fd >= 0 && fd < MAX_FDS && fdPath[fd]) {
        char line[8300];
        snprintf(line, sizeof line, "%s\t%s\n", fdIsDir[fd] ? "D" : "S", fdPath[fd]);
        refused = change(line, NULL, 0);
    }
    pthread_mutex_unlock(&lock);
    if (refused) {
        errno = refused;
        return -1;
    }
    return data ? realFdatasync(fd) : realFsync(fd);
}

int fsync(int fd)
{
    return syncCommon(fd, 0);
}

int fdatasync(int fd)
{
    return syncCommon(fd, 1);
}

int rename(const char* from, const char* to)
{
    setUp();
    pthread_mutex_lock(&lock);
    char* a = relative(from);
    char* b = relative(to);
    int refused = 0;
    if (!a || !b)
        noteOutside('R', a ? to : from);
    if (a && b) {
        char line[17000];
        snprintf(line, sizeof line, "R\t%s\t%s\n", a, b);
        refused = change(line, NULL, 0);
        // A descriptor open on the file now goes by its new name.
        for (int fd = 0; fd < MAX_FDS && !refused; ++fd) {
            if (fdPath[fd] && strcmp(fdPath[fd], a) == 0) {
                free(fdPath[fd]);
                fdPath[fd] = strdup(b);
            }
        }
    }
    free(a);
    free(b);
    pthread_mutex_unlock(&lock);
    if (refused) {
        errno = refused;
        return -1;
    }
    return realRename(from, to);
}

int unlink(const char* path)
{
    setUp();
    pthread_mutex_lock(&lock);
    char* rel = relative(path);
    int refused = 0;
    if (rel) {
        struct stat info;
        if (stat(path, &info) == 0) {
            char line[8300];
            snprintf(line, sizeof line, "U\t%s\n", rel);
            refused = change(line, NULL, 0);
        }
    } else {
        noteOutside('U', path);
    }
    free(rel);
    pthread_mutex_unlock(&lock);
    if (refused) {
        errno = refused;
        return -1;
    }
    return realUnlink(path);
}
