// The io layer on POSIX systems (Linux, macOS, the BSDs): descriptors, and
// arguments that are bytes.
#ifndef _WIN32

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <fcntl.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "io/output.h"
#include "io/process.h"
#include "io/system.h"

namespace smfscan {

namespace sys {

unsigned usable_cpus()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

File open_for_reading(const char* name)
{
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? no_file : fd;
}

std::ptrdiff_t read(File file, void* buf, std::size_t n)
{
    ssize_t got;
    do {
        got = ::read(static_cast<int>(file), buf, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool close(File file)
{
    return ::close(static_cast<int>(file)) == 0;
}

bool is_regular_file(File file)
{
    struct stat st{};
    return ::fstat(static_cast<int>(file), &st) == 0 && S_ISREG(st.st_mode);
}

bool seek_to_start(File file)
{
    return ::lseek(static_cast<int>(file), 0, SEEK_SET) == 0;
}

File open_temporary()
{
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == '\0') dir = "/tmp";
    int fd;
#ifdef O_TMPFILE
    // A file that never had a name (Linux), where the file system allows it.
    do {
        fd = ::open(dir, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return fd;
#endif
    // Elsewhere a file made with a unique name, and the name removed at once.
    std::string name = dir;
    if (name.back() != '/') name += '/';
    name += "smfscan-XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0) return no_file;
    ::unlink(name.c_str());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

bool write_at(File file, std::uint64_t offset, const void* data, std::size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t done = ::pwrite(static_cast<int>(file), p, n, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false; // EFBIG and ENOSPC among others
        p += done;
        n -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

std::ptrdiff_t read_at(File file, std::uint64_t offset, void* buf, std::size_t n)
{
    ssize_t got;
    do {
        got = ::pread(static_cast<int>(file), buf, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

std::size_t write_some(File file, const char* data, std::size_t n)
{
    for (;;) {
        ssize_t done = ::write(static_cast<int>(file), data, n);
        if (done >= 0) return static_cast<std::size_t>(done);
        if (errno == EINTR) continue;
        if (errno == EPIPE) throw PipeClosed{};
        throw WriteFailure{};
    }
}

std::size_t listing_write_size(File file, std::size_t file_size, int pipe_capacity)
{
    struct stat st{};
    if (::fstat(static_cast<int>(file), &st) != 0) return Output::default_write_size;
    if (S_ISREG(st.st_mode)) return file_size;
    if (S_ISFIFO(st.st_mode)) {
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
        int capacity = ::fcntl(static_cast<int>(file), F_GETPIPE_SZ);
        if (capacity >= 0 && capacity < pipe_capacity) ::fcntl(static_cast<int>(file), F_SETPIPE_SZ, pipe_capacity);
#else
        (void)pipe_capacity;
#endif
    }
    return Output::default_write_size;
}

File standard_input()
{
    // A process started with its standard input closed has no descriptor 0.
    return ::fcntl(STDIN_FILENO, F_GETFD) == -1 ? no_file : STDIN_FILENO;
}

File standard_output()
{
    // A reader that closes the pipe early (smfscan song.mid | head) then
    // makes the next write fail with EPIPE instead of killing the process:
    // the run ends quietly with status 1 whatever the caller left the signal
    // set to, as it does on Windows, which has no such signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A limit on the size of files (ulimit -f) makes the write that passes
    // it fail with EFBIG instead of killing the process with SIGXFSZ: the run
    // ends as on a full disk, with "smfscan:can't write" and status 1.
    std::signal(SIGXFSZ, SIG_IGN);
    return STDOUT_FILENO;
}

File standard_error()
{
    return STDERR_FILENO;
}

bool text_lines_end_in_crlf()
{
    return false;
}

} // namespace sys

Arguments Arguments::of_process(int argc, const char* const* argv)
{
    return from_utf8(argc, argv);
}

Arguments Arguments::from_utf8(int argc, const char* const* argv)
{
    Arguments a;
    for (int i = 0; i < argc; ++i) a.args_.push_back({argv[i], argv[i], argv[i]});
    return a;
}

} // namespace smfscan

#endif
