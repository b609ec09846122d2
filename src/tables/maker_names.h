// Manufacturer names of system exclusive IDs, in three groups: the one-byte
// IDs, and the three-byte IDs 00 00 xx and 00 20 xx (row xx). Texts are
// code-page-932 bytes; trailing spaces are part of them. An empty row still
// gets its " ;" and closing space when printed.
#pragma once

namespace smfscan {

inline constexpr const char* maker_names_one_byte[] = {
    "", // 0x00
    "Sequential", // 0x01
    "IDP   ", // 0x02
    "Voyetra/Octave-Plateau", // 0x03
    "MOOG  ", // 0x04
    "Passport Design", // 0x05
    "Lexicon", // 0x06
    "Kurzwail", // 0x07
    "Fender", // 0x08
    "Gulbransen", // 0x09
    "AKG Acoustic", // 0x0A
    "Voyce Music", // 0x0B
    "WaveFrame Corp", // 0x0C
    "ADA Signal Processors", // 0x0D
    "Garfield Electronics", // 0x0E
    "Ensoniq", // 0x0F
    "Oberheim", // 0x10
    "Apple computer", // 0x11
    "Gray Matter Response", // 0x12
    "Mimetics", // 0x13
    "Palm Tree Instruments", // 0x14
    "JL Cooper", // 0x15
    "Lowrey", // 0x16
    "Adams-Smith", // 0x17
    "E-mu Systems", // 0x18
    "Harmony Systems", // 0x19
    "ART   ", // 0x1A
    "Baldwin", // 0x1B
    "Eventide", // 0x1C
    "Inventronics", // 0x1D
    "Key Concepts", // 0x1E
    "Clarity", // 0x1F
    "Passac", // 0x20
    "SIEL  ", // 0x21
    "Synthaxe", // 0x22
    "Stepp ", // 0x23
    "Hohner", // 0x24
    "Twister", // 0x25
    "Solton", // 0x26
    "Jellinghaus MS", // 0x27
    "Southworth Music Systems", // 0x28
    "\x82\x6f\x82\x6f\x82\x66", // 0x29 ＰＰＧ
    "\x82\x69\x82\x64\x82\x6d", // 0x2A ＪＥＮ
    "SSL Limited", // 0x2B
    "Audio Vertriebe-Karolund", // 0x2C
    "Neve  ", // 0x2D
    "Soundtracs Ltd", // 0x2E
    "Elka  ", // 0x2F
    "Dynacord", // 0x30
    "Intercont Electronics", // 0x31
    "Drawmen", // 0x32
    "Clavia Digital Inst", // 0x33
    "Ziklus Limited", // 0x34
    "General Electronics Music Corp.", // 0x35
    "Chetah Marketing", // 0x36
    "C.T.M.", // 0x37
    "Simmons UK", // 0x38
    "Soundcraft Electronics", // 0x39
    "Steinberg Digital Audio", // 0x3A
    "Wersi ", // 0x3B
    "Aveb Electronik Ab", // 0x3C
    "Digigram", // 0x3D
    "Waldorf", // 0x3E
    "Quasimidi", // 0x3F
    "Kawaii", // 0x40
    "Roland", // 0x41
    "Korg  ", // 0x42
    "Yamaha", // 0x43
    "Casio ", // 0x44
    "?(Japan)", // 0x45
    "Kamiya Studio", // 0x46
    "Akai  ", // 0x47
    "Japan Victor", // 0x48
    "\x96\xbe\x91\x6e\x8e\xd0", // 0x49 明創社
    "\x90\xaf\x96\xec\x8a\x79\x8a\xed", // 0x4A 星野楽器
    "Fujitsu", // 0x4B
    "Sony  ", // 0x4C
    "\x93\xfa\x90\x4c\x89\xb9\x94\x67\x90\xbb\x8d\xec\x8f\x8a(Maxon)", // 0x4D 日伸音波製作所(Maxon)
    "TEAC  ", // 0x4E
    "\xbc\xbd\xc3\xd1\xcc\xdf\xdb\xc0\xde\xb8\xc4", // 0x4F ｼｽﾃﾑﾌﾟﾛﾀﾞｸﾄ
    "Matusita electric", // 0x50
    "Fostex", // 0x51
    "ZOOM", // 0x52
    "Midori Erectronics", // 0x53
    "RAMSA(Matusita Communication Industrial)", // 0x54
    "Suzuki Musical Inst Mfg", // 0x55
    "", // 0x56
    "", // 0x57
    "", // 0x58
    "", // 0x59
    "", // 0x5A
    "", // 0x5B
    "", // 0x5C
    "", // 0x5D
    "", // 0x5E
    "", // 0x5F
    "", // 0x60
    "", // 0x61
    "", // 0x62
    "", // 0x63
    "", // 0x64
    "", // 0x65
    "", // 0x66
    "", // 0x67
    "", // 0x68
    "", // 0x69
    "", // 0x6A
    "", // 0x6B
    "", // 0x6C
    "", // 0x6D
    "", // 0x6E
    "", // 0x6F
    "", // 0x70
    "", // 0x71
    "", // 0x72
    "", // 0x73
    "", // 0x74
    "", // 0x75
    "", // 0x76
    "", // 0x77
    "", // 0x78
    "", // 0x79
    "", // 0x7A
    "", // 0x7B
    "", // 0x7C
    "univ:academic", // 0x7D
    "univ:non-realtime", // 0x7E
    "univ:realtime", // 0x7F
};
static_assert(sizeof maker_names_one_byte / sizeof maker_names_one_byte[0] == 128);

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

inline constexpr const char* maker_names_00_20[] = {
    "Dream", // 00 20 00
    "Strand Lighting", // 00 20 01
    "Amek Systems Ltd", // 00 20 02
    "", // 00 20 03
    "Wendrich/Musican International", // 00 20 04
    "", // 00 20 05
    "Trident Audio", // 00 20 06
    "Real World Studio", // 00 20 07
    "", // 00 20 08
    "", // 00 20 09
    "Audiomatica", // 00 20 0A
    "", // 00 20 0B
    "", // 00 20 0C
    "", // 00 20 0D
    "", // 00 20 0E
    "Bontempi/Farfisa", // 00 20 0F
};
static_assert(sizeof maker_names_00_20 / sizeof maker_names_00_20[0] == 16);

} // namespace smfscan
