// A value with a name of its own, printed directly behind the controller text.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
#pragma once

namespace smfscan {

struct ValueName {
    int value;
    const char* text;
};

} // namespace smfscan
