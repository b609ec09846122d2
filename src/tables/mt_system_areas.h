// Roland GS and MT-32 family system exclusive texts, by address byte.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

// MT-32 family system areas: one text per parameter, found at a range of
// addresses in each of the two layouts, 10 00 xx and 52 yy xx (yy not looked
// at), by xx.
struct SystemAreaRow {
    const char* text;
    int first_at_10, last_at_10; // xx range at 10 00 xx
    int first_at_52, last_at_52; // xx range at 52 yy xx
};

inline constexpr SystemAreaRow mt_system_areas[] = {
    {"master tume ", 0x00, 0x00, 0x00, 0x00},
    {"reverb mode ", 0x01, 0x01, 0x01, 0x01},
    {"reverb time ", 0x02, 0x02, 0x02, 0x02},
    {"reverb level ", 0x03, 0x03, 0x03, 0x03},
    {"voice reserve ", 0x04, 0x0C, 0x04, 0x09},
    {"Rx channel ON/OFF", 0x0D, 0x15, 0x0A, 0x0F},
    {"master volume ", 0x16, 0x16, 0x10, 0x10},
};
static_assert(sizeof mt_system_areas / sizeof mt_system_areas[0] == 7);

} // namespace smfscan
