// Manufacturer names of system exclusive IDs. Texts are code-page-932 bytes;
// trailing spaces are part of them. An empty row still gets its " ;" and
// closing space when printed.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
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

} // namespace smfscan
