// The text of what has no definition of its own: controllers without a name
// and the undefined system common statuses.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

inline constexpr const char* undefined_text = "\x96\xa2\x92\xe8\x8b\x60"; // 未定義

} // namespace smfscan
