// Roland GS and MT-32 family system exclusive texts, by address byte.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

// GS system parameters, address 40 00 xx, by xx (byte 6). Addresses 40 00 7F
// (reset and exit) depend on the data byte and are printed by the decoder.
inline constexpr const char* gs_system_params[] = {
    "master tune ",     // 0x00
    "master tune# ",    // 0x01
    "master tune# ",    // 0x02
    "master tune# ",    // 0x03
    "master volume ",   // 0x04
    "master keyshift ", // 0x05
    "master pan ",      // 0x06
};
static_assert(sizeof gs_system_params / sizeof gs_system_params[0] == 0x07);

} // namespace smfscan
