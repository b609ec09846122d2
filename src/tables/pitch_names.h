// The pitch of a key, printed behind note data.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
#pragma once

namespace smfscan {

// Indexed by key mod 12.
inline constexpr const char* pitch_names[] = {
    "C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B ",
};
static_assert(sizeof pitch_names / sizeof pitch_names[0] == 12);
// print_key writes them as two bytes each.
static_assert([] {
    for (const char* name : pitch_names)
        if (name[0] == 0 || name[1] == 0 || name[2] != 0) return false;
    return true;
}());

} // namespace smfscan
