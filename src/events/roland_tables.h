// Texts of the Roland system exclusive decoder: GS parameter names by address,
// and the MT-32 family system area. Each table is indexed by one address byte;
// an empty row prints nothing. Texts are code-page-932 bytes and their trailing
// spaces (or the lack of one) are part of them.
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

// GS patch-wide parameters, address 40 01 xx, by xx. "" rows print nothing.
// The chorus texts from 0x39 to 0x3F have no trailing space.
inline constexpr const char* gs_patch_params[] = {
    "patch name ",                               // 0x00
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x01 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x02 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x03 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x04 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x05 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x06 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x07 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x08 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x09 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0A ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0B ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0C ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0D ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0E ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0F ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x10 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "",                                          // 0x11
    "",                                          // 0x12
    "",                                          // 0x13
    "",                                          // 0x14
    "",                                          // 0x15
    "",                                          // 0x16
    "",                                          // 0x17
    "",                                          // 0x18
    "",                                          // 0x19
    "",                                          // 0x1A
    "",                                          // 0x1B
    "",                                          // 0x1C
    "",                                          // 0x1D
    "",                                          // 0x1E
    "",                                          // 0x1F
    "",                                          // 0x20
    "",                                          // 0x21
    "",                                          // 0x22
    "",                                          // 0x23
    "",                                          // 0x24
    "",                                          // 0x25
    "",                                          // 0x26
    "",                                          // 0x27
    "",                                          // 0x28
    "",                                          // 0x29
    "",                                          // 0x2A
    "",                                          // 0x2B
    "",                                          // 0x2C
    "",                                          // 0x2D
    "",                                          // 0x2E
    "",                                          // 0x2F
    "reverb macro ",                             // 0x30
    "reverb char ",                              // 0x31
    "reverb pre-lpf ",                           // 0x32
    "reverb level ",                             // 0x33
    "reverb time ",                              // 0x34
    "reverb feedback ",                          // 0x35
    "reverb send level ",                        // 0x36
    "reverb ? ",                                 // 0x37
    "chorus macro ",                             // 0x38
    "chorus pre-lpf",                            // 0x39
    "chorus level",                              // 0x3A
    "chorus feedback",                           // 0x3B
    "chorus delay",                              // 0x3C
    "chorus rate",                               // 0x3D
    "chorus depth",                              // 0x3E
    "chorus send level",                         // 0x3F
    "chorus ? ",                                 // 0x40
};
static_assert(sizeof gs_patch_params / sizeof gs_patch_params[0] == 0x41);

// GS part parameters, address 40 1p xx (p the part, not looked at), by xx.
// Every xx of 0x40 and above is scale tuning (gs_scale_tuning).
inline constexpr const char* gs_part_params[] = {
    "bank select ",       // 0x00
    "prog change ",       // 0x01
    "Rx channel ON/OFF",  // 0x02
    "Rx pitch bend ",     // 0x03
    "Rx ch-press ",       // 0x04
    "Rx prog-ch ",        // 0x05
    "Rx cont-ch ",        // 0x06
    "Rx poli-press ",     // 0x07
    "Rx note-mes ",       // 0x08
    "Rx rpn ",            // 0x09
    "Rx nrpn ",           // 0x0A
    "Rx mod ",            // 0x0B
    "Rx vol ",            // 0x0C
    "Rx pan ",            // 0x0D
    "Rx exp ",            // 0x0E
    "Rx hold ",           // 0x0F
    "Rx porta ",          // 0x10
    "Rx sos ",            // 0x11
    "Rx soft ",           // 0x12
    "mono/poly  ",        // 0x13
    "assign mode ",       // 0x14
    "part mode ",         // 0x15
    "pitch shift ",       // 0x16
    "fine pttch ",        // 0x17
    "",                   // 0x18
    "part level ",        // 0x19
    "vel sence depth ",   // 0x1A
    "vel sence offset ",  // 0x1B
    "part pan ",          // 0x1C
    "key range low ",     // 0x1D
    "key range high ",    // 0x1E
    "cc1 ",               // 0x1F
    "cc2 ",               // 0x20
    "chorus send level ", // 0x21
    "reverb send level ", // 0x22
    "",                   // 0x23
    "",                   // 0x24
    "",                   // 0x25
    "",                   // 0x26
    "",                   // 0x27
    "",                   // 0x28
    "",                   // 0x29
    "",                   // 0x2A
    "",                   // 0x2B
    "",                   // 0x2C
    "",                   // 0x2D
    "",                   // 0x2E
    "",                   // 0x2F
    "vib rate",           // 0x30
    "vib depth",          // 0x31
    "tvf cutoff freq",    // 0x32
    "tvf resonance",      // 0x33
    "attack ",            // 0x34
    "decay ",             // 0x35
    "release ",           // 0x36
    "vib decay ",         // 0x37
    "",                   // 0x38
    "",                   // 0x39
    "",                   // 0x3A
    "",                   // 0x3B
    "",                   // 0x3C
    "",                   // 0x3D
    "",                   // 0x3E
    "",                   // 0x3F
};
static_assert(sizeof gs_part_params / sizeof gs_part_params[0] == 0x40);

inline constexpr const char* gs_scale_tuning = "scale tuning ";

// GS controller destinations, address 40 yy xx for any yy of 0x20 and above,
// by the high four bits of xx: one row per block of sixteen addresses.
inline constexpr const char* gs_controller_dests[] = {
    "mod ",  // 0x00
    "bend ", // 0x01
    "caf ",  // 0x02
    "paf ",  // 0x03
    "cc1 ",  // 0x04
    "cc2 ",  // 0x05
};
static_assert(sizeof gs_controller_dests / sizeof gs_controller_dests[0] == 0x06);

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
