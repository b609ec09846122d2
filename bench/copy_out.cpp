// copy_out: the copy limit of a listing. Reads FILE into memory, then writes
// its bytes to standard output from there, in writes of CHUNK_KIB KiB (default
// 1024): what any lister that holds the listing must at least pay to hand the
// same bytes to the same destination.
//
//   copy_out FILE [CHUNK_KIB [TIME_FILE]]
//
// A pipe on standard output is made to hold 1 MiB where the system allows it,
// as smfscan does. With TIME_FILE, the wall time of the writing alone, in seconds, is appended
// to it as a line. That is the figure the benchmark uses: on this kind of
// virtual machine, faulting in the memory for a 400 MB listing takes longer
// than writing it, so the time of the whole process would not be a limit for
// a lister that streams. (Writing from a mapping of the file instead was
// erratic: to a file it took from 0.4 to 2 times as long as cat.)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: copy_out FILE [CHUNK_KIB [TIME_FILE]]\n");
        return 2;
    }
    std::size_t chunk = (argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 1024) * 1024;
    if (chunk == 0) chunk = 1024 * 1024;
    int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::fprintf(stderr, "copy_out: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    auto size = static_cast<std::size_t>(st.st_size);
    auto data = std::make_unique_for_overwrite<char[]>(size + 1);
    for (std::size_t done = 0; done < size;) {
        ssize_t n = read(fd, data.get() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::fprintf(stderr, "copy_out: read: %s\n", n < 0 ? std::strerror(errno) : "file shrank");
            return 1;
        }
        done += static_cast<std::size_t>(n);
    }
#ifdef F_SETPIPE_SZ
    struct stat out{};
    if (fstat(1, &out) == 0 && S_ISFIFO(out.st_mode)) fcntl(1, F_SETPIPE_SZ, 1 << 20);
#endif
    const double start = now();
    const char* p = data.get();
    for (std::size_t left = size; left > 0;) {
        ssize_t n = write(1, p, left < chunk ? left : chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::fprintf(stderr, "copy_out: write: %s\n", std::strerror(errno));
            return 1;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    const double seconds = now() - start;
    if (argc == 4) {
        FILE* f = std::fopen(argv[3], "a");
        if (f == nullptr) return 1;
        std::fprintf(f, "%.6f\n", seconds);
        std::fclose(f);
    }
    return 0;
}
