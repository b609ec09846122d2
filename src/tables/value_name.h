// A value with a name of its own, printed directly behind the controller text.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

struct ValueName {
    int value;
    const char* text;
};

} // namespace smfscan
