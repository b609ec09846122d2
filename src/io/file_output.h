// The Output to an open file of the system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/output.h"

namespace smfscan {

// Writes to an open file of the system (a descriptor, or a Windows handle:
// sys::File), byte for byte. For the listing, what kind of file it is
// decides, once, how much goes into each write:
// - a regular file takes large writes (1 MiB): fewer system calls, and the
//   file system gets the listing in long runs;
// - a pipe keeps 64 KiB writes, so the reader starts on the listing while it
//   is being made; a write larger than what the pipe holds would block until
//   the reader had drained it all, and the tool would wait instead of working.
//   Where the system allows it, the pipe is made to hold 1 MiB, so a reader
//   that falls behind for a moment does not stop the tool;
// - anything else (a terminal, /dev/null) gets 64 KiB writes.
class FileOutput final : public Output {
public:
    explicit FileOutput(std::intptr_t file) : file_(file) {}
    // For the listing: the write size suits what the file is.
    static FileOutput for_listing(std::intptr_t file);
    void write(const char* data, std::size_t n) override;
    std::size_t write_size() const override { return write_size_; }

    static constexpr std::size_t file_write_size = 1 << 20;
    static constexpr int pipe_capacity = 1 << 20;

private:
    std::intptr_t file_;
    std::size_t write_size_ = default_write_size;
};

} // namespace smfscan
