// Labels of the channel messages on the event line.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include <cstddef>
#include <string>

namespace smfscan {

// Labels of the channel messages, by the status byte's high nibble 8..E.
inline constexpr const char* channel_labels[] = {
    "n_off", // 0x8n
    "nt_on", // 0x9n
    "after", // 0xAn
    "contc", // 0xBn
    "progc", // 0xCn
    "c_prs", // 0xDn
    "pitch", // 0xEn
};
// All five characters long, so the event loop copies them without strlen.
inline constexpr std::size_t channel_label_size = 5;
static_assert([] {
    for (const char* label : channel_labels)
        if (std::char_traits<char>::length(label) != channel_label_size) return false;
    return true;
}());

} // namespace smfscan
