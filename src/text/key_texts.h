// The texts of a note line that depend on the key alone, one row per key
// value 0..255 (a status byte where a key was due is listed with the same
// formulas), made at compile time from pitch_names and drum_names so that a
// note line is a few fixed-size copies:
//   key      " k=x%2x" of the key
//   pitch    "  %s%d": the blank that ends " v=x%2x ", then " %s%d" with the
//            pitch name of key mod 12 and the octave key / 12 - 1
//   drum     " %s" with the drum name, for keys first_drum_key..last_drum_key
// The event line copies a row whole (store::row) and keeps `size` bytes of it. The texts are ASCII, which the line
// stores may copy as they are.
#pragma once

#include <array>
#include <cstdint>

#include "io/digits.h"
#include "tables/drum_names.h"
#include "tables/pitch_names.h"

namespace smfscan {

struct KeyText {
    char text[16];
    std::uint8_t size;
};

struct DrumText {
    char text[32];
    std::uint8_t size;
};

namespace detail {

constexpr std::uint8_t append(char* row, std::uint8_t size, const char* s)
{
    while (*s != 0) row[size++] = *s++;
    return size;
}

} // namespace detail

inline constexpr int key_text_count = 256;

inline constexpr auto key_fields = [] {
    std::array<KeyText, key_text_count> t{};
    for (int key = 0; key < key_text_count; ++key) {
        KeyText& r = t[static_cast<std::size_t>(key)];
        r.size = detail::append(r.text, 0, " k=x");
        r.text[r.size++] = hex_pairs[2 * static_cast<std::size_t>(key)];
        r.text[r.size++] = hex_pairs[2 * static_cast<std::size_t>(key) + 1];
    }
    return t;
}();

inline constexpr auto pitch_fields = [] {
    std::array<KeyText, key_text_count> t{};
    for (int key = 0; key < key_text_count; ++key) {
        KeyText& r = t[static_cast<std::size_t>(key)];
        r.size = detail::append(r.text, 0, "  ");
        r.size = detail::append(r.text, r.size, pitch_names[key % 12]);
        char octave[4] = {};
        char* const end = octave + sizeof octave;
        for (const char* d = signed_decimal(end, key / 12 - 1); d != end; ++d) r.text[r.size++] = *d;
    }
    return t;
}();

inline constexpr auto drum_fields = [] {
    std::array<DrumText, last_drum_key - first_drum_key + 1> t{};
    for (int key = first_drum_key; key <= last_drum_key; ++key) {
        DrumText& r = t[static_cast<std::size_t>(key - first_drum_key)];
        r.size = detail::append(r.text, 0, " ");
        r.size = detail::append(r.text, r.size, drum_names[key - first_drum_key]);
    }
    return t;
}();

static_assert([] {
    for (const DrumText& r : drum_fields) {
        if (r.size >= sizeof r.text) return false;
        for (std::uint8_t i = 0; i < r.size; ++i)
            if (static_cast<unsigned char>(r.text[i]) >= 0x80) return false;
    }
    for (const KeyText& r : pitch_fields) {
        if (r.size >= sizeof r.text) return false;
        for (std::uint8_t i = 0; i < r.size; ++i)
            if (static_cast<unsigned char>(r.text[i]) >= 0x80) return false;
    }
    return true;
}(), "every row fits its copy and is ASCII");

} // namespace smfscan
