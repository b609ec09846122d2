// The Output that ends lines as a Windows text stream does.
#pragma once

#include <cstddef>

#include "io/output.h"

namespace smfscan {

// Hands the bytes on with every LF written as CR LF; nothing else changes (a
// CR of its own stays a lone CR). Keeps nothing between calls.
class CrLfOutput final : public Output {
public:
    explicit CrLfOutput(Output& out) : out_(out) {}
    void write(const char* data, std::size_t n) override;
    std::size_t write_size() const override { return out_.write_size(); }

    // The bytes gathered, line ends doubled, before each write to `out`.
    static constexpr std::size_t buffer_size = 1 << 15;

private:
    Output& out_;
    char buf_[buffer_size];
};

} // namespace smfscan
