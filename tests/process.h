// Running the real binary from a test, on POSIX systems and on Windows alike,
// and the scratch folders those runs work in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace smfscan::test {

namespace fs = std::filesystem;

// What a text stream of the system the tests run on makes of "\n": CR LF on
// Windows, LF elsewhere.
std::string host_text(std::string text);

// A folder of its own for one test (ctest runs them in parallel), removed at
// the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }
    // Writes a file; the name is UTF-8.
    fs::path write(const std::string& name, const Bytes& bytes) const;

private:
    fs::path path_;
};

// Where the program's standard output goes.
enum class Stdout {
    file,           // a file, read back into Result::out
    unwritable,     // every write fails (POSIX: /dev/full; Windows: a handle open only for reading)
    closed_early,   // a pipe whose reader takes 100 bytes (into Result::out) and then closes its end
    closed_early_sigpipe_ignored, // the same, the program started with SIGPIPE ignored (POSIX)
};

// What the program reads as its standard input.
struct Stdin {
    enum class From {
        inherited, // the tests' own (POSIX), NUL (Windows)
        file,      // a regular file holding `bytes`
        pipe,      // a pipe holding `bytes` (at most 64 KiB, written before the program starts), then closed
    };
    From from = From::inherited;
    Bytes bytes = {};
};

struct Result {
    int status;     // the exit status, or -1 when the program was killed by a signal
    int signal;     // POSIX: the signal that killed it, else 0
    std::string out;
    std::string err;
};

// Runs `program` with the arguments (UTF-8) in the folder `dir`; standard
// error always goes to a file, read back into Result::err.
Result run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
                   Stdout out = Stdout::file, const Stdin& in = {});

// Windows: the ANSI code page (GetACP); 0 on other systems.
unsigned ansi_code_page();

// How the name line spells the name さくら.mid on this system: its UTF-8 bytes
// on POSIX systems; on Windows as the ANSI code page does, or "" for a code
// page this table lacks. When SMFSCAN_EXPECT_ACP is set, the test fails
// unless the ANSI code page is that one (so a run meant for CP932 cannot pass
// on another).
extern const char* const sakura_mid;
std::string sakura_mid_as_shown();

// A path from a UTF-8 name (a Japanese file name, say).
fs::path utf8_path(const std::string& name);

} // namespace smfscan::test
