// Roland GS and MT-32 family system exclusive texts, by address byte.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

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

} // namespace smfscan
