// The start of a channel message's line after the time column, made at
// compile time from channel_labels: "ch=%x " and the label for a status byte
// 0x80..0xEF, and "ch=%x -----" for a message under running status, ten
// bytes each, so the event line copies a row whole (store::row).
#pragma once

#include <array>

#include "io/digits.h"
#include "tables/channel_labels.h"

namespace smfscan {

inline constexpr std::size_t channel_field_size = 10;

struct ChannelField {
    char text[16];
};

// Indexed by status - 0x80.
inline constexpr auto channel_status_fields = [] {
    std::array<ChannelField, 0x70> t{};
    for (int status = 0x80; status <= 0xEF; ++status) {
        char* r = t[static_cast<std::size_t>(status - 0x80)].text;
        r[0] = 'c';
        r[1] = 'h';
        r[2] = '=';
        r[3] = hex_digits[status & 0x0F];
        r[4] = ' ';
        for (std::size_t i = 0; i < channel_label_size; ++i) r[5 + i] = channel_labels[(status >> 4) - 8][i];
    }
    return t;
}();

// Indexed by the channel 0..15.
inline constexpr auto channel_running_fields = [] {
    std::array<ChannelField, 16> t{};
    for (int ch = 0; ch < 16; ++ch) {
        char* r = t[static_cast<std::size_t>(ch)].text;
        const char* text = "ch=0 -----";
        for (std::size_t i = 0; i < channel_field_size; ++i) r[i] = text[i];
        r[3] = hex_digits[ch];
    }
    return t;
}();

} // namespace smfscan
