// copy_out: the copy limit of a listing. Writes the bytes of FILE to standard
// output straight from memory, the file mapped and its pages faulted in up
// front, in writes of CHUNK_KIB KiB (default 1024): what any lister must at
// least pay to hand the same bytes to the same destination.
//
//   copy_out FILE [CHUNK_KIB]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: copy_out FILE [CHUNK_KIB]\n");
        return 2;
    }
    std::size_t chunk = (argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 1024) * 1024;
    if (chunk == 0) chunk = 1024 * 1024;
    int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::fprintf(stderr, "copy_out: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0) return 0;
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) {
        std::fprintf(stderr, "copy_out: mmap: %s\n", std::strerror(errno));
        return 1;
    }
    const char* p = static_cast<const char*>(map);
    while (size > 0) {
        ssize_t n = write(1, p, size < chunk ? size : chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::fprintf(stderr, "copy_out: write: %s\n", std::strerror(errno));
            return 1;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}
