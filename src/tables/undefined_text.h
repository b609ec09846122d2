// The text of what has no definition of its own: controllers without a name
// and the undefined system common statuses.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
#pragma once

namespace smfscan {

inline constexpr const char* undefined_text = "\x96\xa2\x92\xe8\x8b\x60"; // 未定義

} // namespace smfscan
