// The records' bytes: a second reader of the input that follows the records.
// Their offsets never decrease, so it reads the input once, front to back,
// and holds one block of it at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "io/input.h"

namespace smfscan {

class RecordBytes {
public:
    // The most bytes one record shows; a longer line's go on in records of
    // their own.
    static constexpr std::size_t most = 65536;

    explicit RecordBytes(Input& in) : in_(in), buf_(new std::uint8_t[most]) {}

    // Up to n (at most `most`) of the next bytes, from where the records
    // have come: as many as the input had, where they are in its block when
    // they all are (SHORTCUT: the same bytes without it), else copied.
    std::span<const std::uint8_t> read(std::size_t n);

private:
    Input& in_;
    std::unique_ptr<std::uint8_t[]> buf_;
};

} // namespace smfscan
