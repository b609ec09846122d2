// The pitch of a key, printed behind note data.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

// Indexed by key mod 12.
inline constexpr const char* pitch_names[] = {
    "C ", // 0
    "C#", // 1
    "D ", // 2
    "D#", // 3
    "E ", // 4
    "F ", // 5
    "F#", // 6
    "G ", // 7
    "G#", // 8
    "A ", // 9
    "A#", // 10
    "B ", // 11
};
static_assert(sizeof pitch_names / sizeof pitch_names[0] == 12);
// print_key writes them as two bytes each.
static_assert([] {
    for (const char* name : pitch_names)
        if (name[0] == 0 || name[1] == 0 || name[2] != 0) return false;
    return true;
}());

} // namespace smfscan
