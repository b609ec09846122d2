// measure: runs one command as a whole process with its standard output sent
// to one kind of destination, and prints what the run cost.
//
//   measure null|pipe|file:PATH COMMAND [ARG ...]
//
//   null        standard output is /dev/null
//   pipe        standard output is a pipe that this program drains with 128 KiB
//               reads and throws away, as a pager or a filter would read it
//   file:PATH   standard output is PATH, a new file (an old one is removed
//               first, outside the timed part, so no run pays for another's
//               pages)
//
// Standard input and standard error are /dev/null. Prints one line:
//   wall_seconds user_seconds sys_seconds peak_rss_kib exit_status bytes_out
// where the times and the peak resident set are the command's own (from
// wait4), wall time runs from just before the fork to the reaping of the
// command with its output drained, and bytes_out is what went through the pipe
// or into the file (0 for null).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "measure: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int usage()
{
    std::fprintf(stderr, "usage: measure null|pipe|file:PATH COMMAND [ARG ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    const std::string where = argv[1];
    const bool to_pipe = where == "pipe";
    std::string path;
    if (where == "null")
        path = "/dev/null";
    else if (where.rfind("file:", 0) == 0)
        path = where.substr(5);
    else if (!to_pipe)
        return usage();

    int out_fd = -1;
    int pipe_fds[2] = {-1, -1};
    if (to_pipe) {
        if (pipe2(pipe_fds, O_CLOEXEC) != 0) die("pipe");
    } else {
        if (path != "/dev/null" && unlink(path.c_str()) != 0 && errno != ENOENT) die("unlink");
        out_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out_fd < 0) die("open output");
    }
    int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd < 0) die("open /dev/null");

    const double start = now();
    pid_t pid = fork();
    if (pid < 0) die("fork");
    if (pid == 0) {
        dup2(null_fd, 0);
        dup2(to_pipe ? pipe_fds[1] : out_fd, 1);
        dup2(null_fd, 2);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    unsigned long long bytes = 0;
    if (to_pipe) {
        close(pipe_fds[1]);
        static char buf[128 * 1024];
        for (;;) {
            ssize_t n = read(pipe_fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bytes += static_cast<unsigned long long>(n);
        }
    }
    int status = 0;
    rusage usage_of_child{};
    while (wait4(pid, &status, 0, &usage_of_child) < 0) {
        if (errno != EINTR) die("wait4");
    }
    const double wall = now() - start;
    if (!to_pipe && path != "/dev/null") {
        struct stat st{};
        if (fstat(out_fd, &st) == 0) bytes = static_cast<unsigned long long>(st.st_size);
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %.6f %.6f %ld %d %llu\n", wall, seconds(usage_of_child.ru_utime), seconds(usage_of_child.ru_stime),
                usage_of_child.ru_maxrss, code, bytes);
    return 0;
}
