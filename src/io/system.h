// The few calls the io layer makes on the system, one implementation per
// system: system_posix.cpp, system_windows.cpp. Nothing outside src/io/ uses
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/native_name.h"

namespace smfscan::sys {

// An open file of the system: a descriptor, or a Windows handle.
using File = std::intptr_t;
inline constexpr File no_file = -1;

// Opens a named file for reading as raw bytes (no line-end translation, no
// end-of-file character); no_file if it can't be opened.
File open_for_reading(const NativeChar* name);
// Reads up to n bytes; 0 at end of input, negative on a read error.
std::ptrdiff_t read(File file, void* buf, std::size_t n);
// False if the close reported failure.
bool close(File file);
// Whether the file is a regular one (a disk file on Windows), which can be
// read again from its start; and moves the reading back there.
bool is_regular_file(File file);
bool seek_to_start(File file);

// A new file in the system's folder for temporary files (TMPDIR, else /tmp;
// on Windows the folder GetTempPath names), open for reading and writing,
// that leaves no name behind: the system removes it once it is closed, or
// when the process ends however it ends. no_file if none can be made.
File open_temporary();
// Writes the n bytes at `offset` in the file; false when the system takes
// fewer (a full disk, a limit on the size of files) or fails.
bool write_at(File file, std::uint64_t offset, const void* data, std::size_t n);
// Reads up to n bytes at `offset`; 0 at the end, negative on a read error.
std::ptrdiff_t read_at(File file, std::uint64_t offset, void* buf, std::size_t n);

// Writes some of the n > 0 bytes and returns how many. Throws PipeClosed when
// the reading end of a pipe is gone, WriteFailure on any other error.
std::size_t write_some(File file, const char* data, std::size_t n);

// The size of the writes that suit `file` as the listing's destination:
// file_size for a regular file (a disk file on Windows), the default for
// anything else. A pipe is asked, where the system allows it, to hold
// pipe_capacity bytes (only ever raised; a refusal leaves it as it was).
std::size_t listing_write_size(File file, std::size_t file_size, int pipe_capacity);

// The process's standard input, as it stands (read from where it is, raw
// bytes on every system); no_file when the process has none.
File standard_input();
File standard_output();
File standard_error();

// The CPUs this process may run on (its affinity), 0 when the system does
// not say.
unsigned usable_cpus();

// Whether a text stream of this system ends its lines with CR LF.
bool text_lines_end_in_crlf();

} // namespace smfscan::sys
