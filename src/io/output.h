// Where the listing's bytes end up: the Output the Writer hands its buffer
// to, and the one that keeps them in memory. The Outputs to the system's
// files and the CR LF one have files of their own.
#pragma once

#include <cstddef>
#include <string>

namespace smfscan {

// Writing failed for good (disk full, a closed descriptor, ...).
struct WriteFailure {};
// The reader at the other end of a pipe went away: stop without a word.
struct PipeClosed {};

// write() takes all n bytes or throws.
class Output {
public:
    virtual ~Output() = default;
    virtual void write(const char* data, std::size_t n) = 0;
    // How many bytes the Writer collects before each write(); the Output picks
    // what suits its destination.
    virtual std::size_t write_size() const { return default_write_size; }

    static constexpr std::size_t default_write_size = 1 << 16;
};

// Takes the bytes and keeps none: the listing of a reading that is only
// wanted for what it logs.
class DiscardOutput final : public Output {
public:
    void write(const char*, std::size_t) override {}
};

// Collects the listing in memory, for tests and the fuzzer.
class StringOutput final : public Output {
public:
    std::string text;
    void write(const char* data, std::size_t n) override { text.append(data, n); }
};

} // namespace smfscan
