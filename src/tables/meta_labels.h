// Labels of the meta-event kinds, printed between the length and the body.
// Every label is eight characters; the blanks inside them belong to them.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

// Every type without a kind of its own (09..1F, the unused ones up to 7F,
// 80..FF, and end of input in place of the type byte).
inline constexpr const char* other_label = "other  =";

// Indexed by the meta type 0x00..0x7F.
inline constexpr const char* meta_labels[] = {
    "seq_ptn=", // 0x00
    "txt_dat=", // 0x01 text
    "cpright=", // 0x02 text
    "track_n=", // 0x03 text
    "inst_nm=", // 0x04 text
    "lyric  =", // 0x05 text
    "marker =", // 0x06 text
    "cue_pnt=", // 0x07 text
    "undefin=", // 0x08 text
    other_label, // 0x09
    other_label, // 0x0A
    other_label, // 0x0B
    other_label, // 0x0C
    other_label, // 0x0D
    other_label, // 0x0E
    other_label, // 0x0F
    other_label, // 0x10
    other_label, // 0x11
    other_label, // 0x12
    other_label, // 0x13
    other_label, // 0x14
    other_label, // 0x15
    other_label, // 0x16
    other_label, // 0x17
    other_label, // 0x18
    other_label, // 0x19
    other_label, // 0x1A
    other_label, // 0x1B
    other_label, // 0x1C
    other_label, // 0x1D
    other_label, // 0x1E
    other_label, // 0x1F
    "channel=", // 0x20
    "port_No=", // 0x21
    other_label, // 0x22
    other_label, // 0x23
    other_label, // 0x24
    other_label, // 0x25
    other_label, // 0x26
    other_label, // 0x27
    other_label, // 0x28
    other_label, // 0x29
    other_label, // 0x2A
    other_label, // 0x2B
    other_label, // 0x2C
    other_label, // 0x2D
    other_label, // 0x2E
    "endtrack", // 0x2F
    other_label, // 0x30
    other_label, // 0x31
    other_label, // 0x32
    other_label, // 0x33
    other_label, // 0x34
    other_label, // 0x35
    other_label, // 0x36
    other_label, // 0x37
    other_label, // 0x38
    other_label, // 0x39
    other_label, // 0x3A
    other_label, // 0x3B
    other_label, // 0x3C
    other_label, // 0x3D
    other_label, // 0x3E
    other_label, // 0x3F
    other_label, // 0x40
    other_label, // 0x41
    other_label, // 0x42
    other_label, // 0x43
    other_label, // 0x44
    other_label, // 0x45
    other_label, // 0x46
    other_label, // 0x47
    other_label, // 0x48
    other_label, // 0x49
    other_label, // 0x4A
    other_label, // 0x4B
    other_label, // 0x4C
    other_label, // 0x4D
    other_label, // 0x4E
    other_label, // 0x4F
    other_label, // 0x50
    "tempo  =", // 0x51
    other_label, // 0x52
    other_label, // 0x53
    "smpte  =", // 0x54
    other_label, // 0x55
    other_label, // 0x56
    other_label, // 0x57
    "beat   =", // 0x58
    "scale  =", // 0x59
    other_label, // 0x5A
    other_label, // 0x5B
    other_label, // 0x5C
    other_label, // 0x5D
    other_label, // 0x5E
    other_label, // 0x5F
    other_label, // 0x60
    other_label, // 0x61
    other_label, // 0x62
    other_label, // 0x63
    other_label, // 0x64
    other_label, // 0x65
    other_label, // 0x66
    other_label, // 0x67
    other_label, // 0x68
    other_label, // 0x69
    other_label, // 0x6A
    other_label, // 0x6B
    other_label, // 0x6C
    other_label, // 0x6D
    other_label, // 0x6E
    other_label, // 0x6F
    other_label, // 0x70
    other_label, // 0x71
    other_label, // 0x72
    other_label, // 0x73
    other_label, // 0x74
    other_label, // 0x75
    other_label, // 0x76
    other_label, // 0x77
    other_label, // 0x78
    other_label, // 0x79
    other_label, // 0x7A
    other_label, // 0x7B
    other_label, // 0x7C
    other_label, // 0x7D
    other_label, // 0x7E
    "original", // 0x7F
};
static_assert(sizeof meta_labels / sizeof meta_labels[0] == 0x80);

} // namespace smfscan
