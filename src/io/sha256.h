// SHA-256 (FIPS 180-4), for the summary's hash of a file's bytes: the digest
// as sha256sum prints it, so that duplicates in a collection can be found.
// Bytes are fed in pieces of any size, in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace smfscan {

class Sha256 {
public:
    Sha256();
    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything fed; the hash is then spent (make another).
    std::array<std::uint8_t, 32> finish();
    // The digest as 64 lower-case hexadecimal digits, into `out`.
    static void hex(const std::array<std::uint8_t, 32>& digest, char (&out)[64]);

private:
    // Each 64-byte block of `n` after another.
    void compress(const std::uint8_t* blocks, std::size_t n);
    void compress_block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::uint8_t pending_[64];
    std::size_t pending_size_ = 0;
    std::uint64_t length_ = 0; // bytes fed
};

} // namespace smfscan
