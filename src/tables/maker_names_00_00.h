// Manufacturer names of system exclusive IDs. Texts are code-page-932 bytes;
// trailing spaces are part of them. An empty row still gets its " ;" and
// closing space when printed.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

inline constexpr const char* maker_names_00_00[] = {
    "", // 00 00 00
    "Symetric", // 00 00 01
    "Music Logic Systems", // 00 00 02
    "PAIA", // 00 00 03
    "Othertech", // 00 00 04
    "K-Muse", // 00 00 05
    "Stypher", // 00 00 06
    "Digital Music Corp", // 00 00 07
    "IOTA Systems", // 00 00 08
    "New England Digitals", // 00 00 09
    "Artisyn", // 00 00 0A
    "IVL Technologies", // 00 00 0B
    "Southern Music Systems", // 00 00 0C
    "Lake Butler Sound", // 00 00 0D
    "Alesis", // 00 00 0E
    "Sound Creation", // 00 00 0F
    "DOD Electronics", // 00 00 10
    "Integrated Media Systems", // 00 00 11
    "Sonus", // 00 00 12
    "Temporal Acuity Products", // 00 00 13
    "Velmaro/Perfect Fretworks", // 00 00 14
    "KAT", // 00 00 15
    "Opcode", // 00 00 16
    "Rane Corp", // 00 00 17
    "Spatial Sound/Anadi inc.", // 00 00 18
    "KMX(Dastrune)", // 00 00 19
    "Allen & Heath Brenell", // 00 00 1A
    "Peavy Electronics", // 00 00 1B
    "360 Systems", // 00 00 1C
    "Wenger Corp", // 00 00 1D
    "Marquis Music", // 00 00 1E
    "Zeta Systems", // 00 00 1F
    "Axxes(Holvanet)", // 00 00 20
    "Orban", // 00 00 21
    "Indian Valley Mnfg", // 00 00 22
    "Triton", // 00 00 23
    "KTI", // 00 00 24
    "Breakaway Technologies", // 00 00 25
    "CAE", // 00 00 26
    "Harrison Systems Inc", // 00 00 27
    "Future Lab/Tesquin", // 00 00 28
    "Rocktron Corp", // 00 00 29
    "PianoDisc", // 00 00 2A
    "Cannon Research Group", // 00 00 2B
    "", // 00 00 2C
    "Rodgers Instrument Corp", // 00 00 2D
    "Blue Sky Logic", // 00 00 2E
    "Encore Erectronics", // 00 00 2F
    "Uptown", // 00 00 30
    "Voce", // 00 00 31
    "", // 00 00 32
    "S&S Research", // 00 00 33
    "Broderbund Software Inc", // 00 00 34
    "Allen Organ Co", // 00 00 35
    "", // 00 00 36
    "", // 00 00 37
    "APHEX", // 00 00 38
    "Gallien Krueger", // 00 00 39
    "IBM", // 00 00 3A
    "", // 00 00 3B
    "Hotz Instruments Technologies", // 00 00 3C
    "ETA Lighting", // 00 00 3D
    "NSI Corp", // 00 00 3E
    "Ad Lib Inc", // 00 00 3F
    "Richmond Sound Design", // 00 00 40
    "Microsoft", // 00 00 41
    "The Software Toolworks(Morvette)", // 00 00 42
    "RJMG/Niche", // 00 00 43
    "Intone", // 00 00 44
    "", // 00 00 45
    "", // 00 00 46
    "GT Electronics/Groove Tubes", // 00 00 47
    "", // 00 00 48
    "", // 00 00 49
    "", // 00 00 4A
    "", // 00 00 4B
    "", // 00 00 4C
    "", // 00 00 4D
    "", // 00 00 4E
    "Mackie", // 00 00 4F
    "", // 00 00 50
    "", // 00 00 51
    "", // 00 00 52
    "", // 00 00 53
    "", // 00 00 54
    "Lone Worf", // 00 00 55
    "", // 00 00 56
    "", // 00 00 57
    "", // 00 00 58
    "", // 00 00 59
    "", // 00 00 5A
    "", // 00 00 5B
    "", // 00 00 5C
    "", // 00 00 5D
    "", // 00 00 5E
    "", // 00 00 5F
    "", // 00 00 60
    "", // 00 00 61
    "", // 00 00 62
    "", // 00 00 63
    "Musonix", // 00 00 64
};
static_assert(sizeof maker_names_00_00 / sizeof maker_names_00_00[0] == 101);

} // namespace smfscan
