// Manufacturer names of system exclusive IDs. Texts are code-page-932 bytes;
// trailing spaces are part of them. An empty row still gets its " ;" and
// closing space when printed.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

inline constexpr const char* maker_names_00_20[] = {
    "Dream", // 00 20 00
    "Strand Lighting", // 00 20 01
    "Amek Systems Ltd", // 00 20 02
    "", // 00 20 03
    "Wendrich/Musican International", // 00 20 04
    "", // 00 20 05
    "Trident Audio", // 00 20 06
    "Real World Studio", // 00 20 07
    "", // 00 20 08
    "", // 00 20 09
    "Audiomatica", // 00 20 0A
    "", // 00 20 0B
    "", // 00 20 0C
    "", // 00 20 0D
    "", // 00 20 0E
    "Bontempi/Farfisa", // 00 20 0F
};
static_assert(sizeof maker_names_00_20 / sizeof maker_names_00_20[0] == 16);

} // namespace smfscan
