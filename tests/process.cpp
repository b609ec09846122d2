#include "process.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace smfscan::test {

// Expects bare LF: "a\nb" becomes a, CR, LF, b on Windows, while a CR already present would be
// doubled.
std::string host_text(std::string text)
{
#ifdef _WIN32
    std::string crlf;
    // Room for one line end per 16 characters, so 1600 characters reserve 1700; shorter lines only
    // make the string grow.
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
#else
    return text;
#endif
}

fs::path utf8_path(const std::string& name)
{
    // The char8_t string marks the bytes as UTF-8; from a plain std::string, Windows would read
    // them in the ANSI code page.
    return fs::path(std::u8string(name.begin(), name.end()));
}

unsigned ansi_code_page()
{
#ifdef _WIN32
    return GetACP();
#else
    return 0;
#endif
}

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what lets other files link to this one.
const char* const sakura_mid = "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89.mid";

std::string sakura_mid_as_shown()
{
#ifdef _WIN32
    if (const char* expected = std::getenv("SMFSCAN_EXPECT_ACP"))
        if (std::to_string(ansi_code_page()) != expected)
            throw std::runtime_error("ANSI code page " + std::to_string(ansi_code_page()) + ", expected " + expected);
    switch (ansi_code_page()) {
    case 932: return "\x82\xb3\x82\xad\x82\xe7.mid"; // Shift_JIS
    case 65001: return sakura_mid;
    // Each of the three kana turns into one question mark.
    case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
        return "???.mid"; // no kana there
    default: return "";
    }
#else
    return sakura_mid;
#endif
}

ScratchDir::ScratchDir()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("smfscan-test-" + std::to_string(random()));
        // create_directory returns false when the folder already exists, so a number that is taken
        // leads to another try and no two tests share a folder.
        if (fs::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    fs::remove_all(path_, ignored);
}

fs::path ScratchDir::write(const std::string& name, const Bytes& bytes) const
{
    fs::path p = path_ / utf8_path(name);
    // Binary mode keeps Windows from writing each 0A byte as CR LF.
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("can't write " + p.string());
    return p;
}

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8)
{
    return utf8_path(utf8).wstring();
}

// One argument as the C runtime of the child reads it back.
std::wstring quoted(const std::wstring& arg)
{
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring q = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes count as escapes only before a quote. One backslash and a quote become three
        // backslashes and a quote (2 * 1 + 1); before other characters the run is copied as it is.
        q.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    // The closing quote follows, so a trailing run is doubled; otherwise its last backslash would
    // escape that quote.
    q.append(2 * slashes, L'\\');
    return q + L"\"";
}

// Owns one handle; reset puts the invalid value back, so a later reset or the destructor does not
// close it twice.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() { reset(); }
    void reset()
    {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
};

HANDLE open_inheritable(const fs::path& p, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE h = CreateFileW(p.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, creation,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("can't open " + p.string());
    return h;
}

} // namespace

Result run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir, Stdout out,
                   const Stdin& input)
{
    const fs::path out_path = dir / "stdout";
    const fs::path err_path = dir / "stderr";
    Handle in, child_out, child_err, pipe_read;
    switch (input.from) {
    case Stdin::From::inherited:
        in.h = open_inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
        break;
    case Stdin::From::file:
        write_file(dir / "stdin", input.bytes);
        in.h = open_inheritable(dir / "stdin", GENERIC_READ, OPEN_EXISTING);
        break;
    case Stdin::From::pipe: {
        // The pipe holds all the bytes before the program starts; its writing
        // end is closed, so the program reads them and then the end.
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        Handle write_end;
        if (!CreatePipe(&in.h, &write_end.h, &sa, static_cast<DWORD>(input.bytes.size() + 4096)))
            throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(write_end.h, HANDLE_FLAG_INHERIT, 0);
        DWORD done = 0;
        if (!input.bytes.empty() &&
            (!WriteFile(write_end.h, input.bytes.data(), static_cast<DWORD>(input.bytes.size()), &done, nullptr) ||
             done != input.bytes.size()))
            throw std::runtime_error("can't fill the pipe");
        break;
    }
    }
    child_err.h = open_inheritable(err_path, GENERIC_WRITE, CREATE_ALWAYS);
    switch (out) {
    case Stdout::file:
        child_out.h = open_inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS);
        break;
    case Stdout::unwritable: {
        Handle create;
        create.h = open_inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS);
        create.reset();
        child_out.h = open_inheritable(out_path, GENERIC_READ, OPEN_EXISTING);
        break;
    }
    case Stdout::closed_early:
    case Stdout::closed_early_sigpipe_ignored: {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        if (!CreatePipe(&pipe_read.h, &child_out.h, &sa, 0)) throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(pipe_read.h, HANDLE_FLAG_INHERIT, 0);
        break;
    }
    }

    const fs::path exe = fs::path(program).make_preferred();
    std::wstring line = quoted(exe.wstring());
    for (const std::string& a : args) line += L" " + quoted(wide(a));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.h;
    si.hStdOutput = child_out.h;
    si.hStdError = child_err.h;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi))
        throw std::runtime_error("can't start " + exe.string());
    CloseHandle(pi.hThread);
    Handle process;
    process.h = pi.hProcess;
    // The child holds its own copies now; the pipe ends when it alone writes.
    child_out.reset();
    child_err.reset();

    std::string kept;
    if (pipe_read.h != INVALID_HANDLE_VALUE) {
        char buf[100];
        DWORD total = 0, got = 0;
        while (total < sizeof buf && ReadFile(pipe_read.h, buf + total, sizeof buf - total, &got, nullptr) && got > 0)
            total += got;
        kept.assign(buf, total);
        pipe_read.reset();
    }
    WaitForSingleObject(process.h, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.h, &code);
    Result r{static_cast<int>(code), 0, out == Stdout::file ? slurp(out_path) : kept, slurp(err_path)};
    return r;
}

#else

Result run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir, Stdout out,
                   const Stdin& input)
{
    const fs::path out_path = out == Stdout::unwritable ? fs::path("/dev/full") : dir / "stdout";
    const fs::path err_path = dir / "stderr";
    const bool piped = out == Stdout::closed_early || out == Stdout::closed_early_sigpipe_ignored;
    int pipe_fds[2] = {-1, -1};
    if (piped && pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    int in_fd = -1;
    if (input.from == Stdin::From::file) {
        write_file(dir / "stdin", input.bytes);
        in_fd = open((dir / "stdin").c_str(), O_RDONLY);
        if (in_fd < 0) throw std::runtime_error("can't open the standard input's file");
    } else if (input.from == Stdin::From::pipe) {
        // The pipe holds all the bytes before the program starts (a pipe
        // holds 64 KiB); its writing end is closed, so the program reads them
        // and then the end.
        int in_pipe[2];
        if (input.bytes.size() > 65536 || pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
        for (std::size_t done = 0; done < input.bytes.size();) {
            const ssize_t n = ::write(in_pipe[1], input.bytes.data() + done, input.bytes.size() - done);
            if (n <= 0) throw std::runtime_error("can't fill the pipe");
            done += static_cast<std::size_t>(n);
        }
        close(in_pipe[1]);
        in_fd = in_pipe[0];
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (in_fd >= 0 && dup2(in_fd, 0) != 0) _exit(127);
        if (in_fd > 0) close(in_fd);
        std::signal(SIGPIPE, out == Stdout::closed_early_sigpipe_ignored ? SIG_IGN : SIG_DFL);
        if (chdir(dir.c_str()) != 0) _exit(127);
        int o = piped ? pipe_fds[1] : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(127);
        dup2(o, 1);
        dup2(e, 2);
        if (piped) close(pipe_fds[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (in_fd >= 0) close(in_fd);
    std::string kept;
    if (piped) {
        close(pipe_fds[1]);
        char buf[100];
        std::size_t total = 0;
        for (ssize_t got; total < sizeof buf && (got = read(pipe_fds[0], buf + total, sizeof buf - total)) > 0;)
            total += static_cast<std::size_t>(got);
        kept.assign(buf, total);
        close(pipe_fds[0]);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    Result r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0,
             out == Stdout::file ? slurp(out_path) : kept, slurp(err_path)};
    return r;
}

#endif

} // namespace smfscan::test
