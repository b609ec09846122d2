// The byte source under the whole run: a file read in large blocks, or bytes
// already in memory (tests, the fuzzer). One byte can be pushed back; end of
// input, and a read error, show as -1 and stay that way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace smfscan {

inline constexpr int end_of_input = -1;

class Input {
public:
    // Reads the given bytes; nothing to open or close.
    explicit Input(std::span<const std::uint8_t> bytes)
        : cur_(bytes.data()), end_(bytes.data() + bytes.size())
    {
    }
    // Opens a named file for reading as raw bytes; false if it can't be opened.
    bool open(const char* path);
    ~Input();
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    int get()
    {
        if (cur_ < end_) return *cur_++;
        return refill();
    }
    // Pushes back the byte that get() just returned; -1 is not pushed back.
    void unget(int c)
    {
        if (c >= 0) --cur_;
    }
    // Closes the file if one is open; false if the close reported failure.
    bool close();

private:
    int refill();

    const std::uint8_t* cur_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    int fd_ = -1;
    bool at_end_ = false;
    std::unique_ptr<std::uint8_t[]> buf_; // one fixed block while a file is open
};

} // namespace smfscan
