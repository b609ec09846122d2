// Texts of the control change line: a name for every controller number, and
// the names of the values that a few controllers select (bank numbers, RPN and
// NRPN parameter numbers). Texts are code-page-932 bytes, printed whole.
#pragma once

namespace smfscan {

// Controllers without a name of their own.
inline constexpr const char* controller_undefined = "\x96\xa2\x92\xe8\x8b\x60"; // 未定義

// Indexed by controller number. Controllers 0 to 13 and 16 to 19 share their
// text with the LSB controller 32 higher; the (MSB)/(LSB) suffix tells them
// apart. Their names are ten bytes wide, filled with spaces, so 3 and 9 are
// ten spaces. Controller 126 is followed by the channel count (the value).
inline constexpr const char* controller_names[] = {
    "bankselect(gs,xg)", // 0
    "modulation(gm)", // 1
    "bress cont", // 2
    "          ", // 3
    "foot contr", // 4
    "portam tim(gs,xg)", // 5
    "data entry(gm)", // 6
    "main volum(gm)", // 7
    "balance   ", // 8
    "          ", // 9
    "pan pot   (gm)", // 10
    "expresion (gm)", // 11
    "effect_c_1", // 12
    "effect_c_2", // 13
    controller_undefined, // 14
    controller_undefined, // 15
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_1", // 16 汎用操作_1
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_2", // 17 汎用操作_2
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_3", // 18 汎用操作_3
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_4", // 19 汎用操作_4
    controller_undefined, // 20
    controller_undefined, // 21
    controller_undefined, // 22
    controller_undefined, // 23
    controller_undefined, // 24
    controller_undefined, // 25
    controller_undefined, // 26
    controller_undefined, // 27
    controller_undefined, // 28
    controller_undefined, // 29
    controller_undefined, // 30
    controller_undefined, // 31
    "bankselect(gs,xg)", // 32
    "modulation(gm)", // 33
    "bress cont", // 34
    "          ", // 35
    "foot contr", // 36
    "portam tim(gs,xg)", // 37
    "data entry(gm)", // 38
    "main volum(gm)", // 39
    "balance   ", // 40
    "          ", // 41
    "pan pot   (gm)", // 42
    "expresion (gm)", // 43
    "effect_c_1", // 44
    "effect_c_2", // 45
    controller_undefined, // 46
    controller_undefined, // 47
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_1", // 48 汎用操作_1
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_2", // 49 汎用操作_2
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_3", // 50 汎用操作_3
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_4", // 51 汎用操作_4
    controller_undefined, // 52
    controller_undefined, // 53
    controller_undefined, // 54
    controller_undefined, // 55
    controller_undefined, // 56
    controller_undefined, // 57
    controller_undefined, // 58
    controller_undefined, // 59
    controller_undefined, // 60
    controller_undefined, // 61
    controller_undefined, // 62
    controller_undefined, // 63
    "hold 1(danper)(gm)", // 64
    "portament switch(gs,xg)", // 65
    "sono tenuto(gs,xg)", // 66
    "soft pedal(gs,xg)", // 67
    "Legato", // 68
    "hold 2(freeze)", // 69
    "Sound Controller #1 (Sound Variation)", // 70
    "rezonance(xg) harmonic content", // 71
    "Release time(xg)", // 72
    "Attack time(xg)", // 73
    "cutoff frequency(xg) brightness", // 74
    controller_undefined, // 75
    controller_undefined, // 76
    controller_undefined, // 77
    controller_undefined, // 78
    controller_undefined, // 79
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_5", // 80 汎用操作_5
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_6", // 81 汎用操作_6
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_7", // 82 汎用操作_7
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_8", // 83 汎用操作_8
    "portament control(legart)(gs,xg)", // 84
    controller_undefined, // 85
    controller_undefined, // 86
    controller_undefined, // 87
    controller_undefined, // 88
    controller_undefined, // 89
    controller_undefined, // 90
    "reverb(gs,xg)", // 91
    "tremoro", // 92
    "chorus(gs,xg)", // 93
    "delay(gs) variation(xg) cereste", // 94
    "phaser", // 95
    "data++(xg)", // 96
    "data--(xg)", // 97
    "NRPN:LSB", // 98
    "NRPN:MSB", // 99
    "RPN:LSB", // 100
    "RPN:MSB", // 101
    controller_undefined, // 102
    controller_undefined, // 103
    controller_undefined, // 104
    controller_undefined, // 105
    controller_undefined, // 106
    controller_undefined, // 107
    controller_undefined, // 108
    controller_undefined, // 109
    controller_undefined, // 110
    controller_undefined, // 111
    controller_undefined, // 112
    controller_undefined, // 113
    controller_undefined, // 114
    controller_undefined, // 115
    controller_undefined, // 116
    controller_undefined, // 117
    controller_undefined, // 118
    controller_undefined, // 119
    "mode message:all sound off(gm)", // 120
    "mode message:reset all controlers(gm)", // 121
    "mode message:local control", // 122
    "mode message:all note off(gm)", // 123
    "mode message:omni mode off(gs)", // 124
    "mode message:omni mode on(gs)", // 125
    "mode message:mono mode on(gs) channel=", // 126
    "mode message:pori mode on(gs)", // 127
};
static_assert(sizeof controller_names / sizeof controller_names[0] == 128);

// A value with a name of its own, printed directly behind the controller text.
struct ValueName {
    int value;
    const char* text;
};

// Controller 0, bank select MSB: the bank numbers of the MU80 (and the GS
// CM-64 and MT-32 maps on 126 and 127).
inline constexpr ValueName bank_msb_values[] = {
    {0, " mu80 normal"}, // 0x00
    {64, " mu80 sfx"}, // 0x40
    {126, " mu80 dramm or gs:cm-64"}, // 0x7E
    {127, " mu80 dramm or gs:mt-32"}, // 0x7F
};
static_assert(sizeof bank_msb_values / sizeof bank_msb_values[0] == 4);

// Controller 32, bank select LSB: the SC-88 tone maps.
inline constexpr ValueName bank_lsb_values[] = {
    {0, " sc88 default"}, // 0x00
    {1, " sc88 55-map"}, // 0x01
    {2, " sc88 88-map"}, // 0x02
};
static_assert(sizeof bank_lsb_values / sizeof bank_lsb_values[0] == 3);

// Controller 98, NRPN LSB: the GS/XG part parameters (with NRPN MSB 1).
inline constexpr ValueName nrpn_lsb_values[] = {
    {8, " vibrate rate(gs,xg)"}, // 0x08
    {9, " vibrate depth(gs,xg)"}, // 0x09
    {10, " vibrate delay(gs,xg)"}, // 0x0A
    {32, " tvf cutoff frequency(gs,xg)"}, // 0x20
    {33, " tvf resonance(gs,xg)"}, // 0x21
    {99, " tvf tva attack time(gs,xg)"}, // 0x63
    {100, " tvf tva decay time(gs,xg)"}, // 0x64
    {102, " tvf tva release time(gs,xg)"}, // 0x66
};
static_assert(sizeof nrpn_lsb_values / sizeof nrpn_lsb_values[0] == 8);

// Controller 99, NRPN MSB: GS edit, and the XG/GS drum-instrument parameters
// (27, 0x1B, has none).
inline constexpr ValueName nrpn_msb_values[] = {
    {1, " gs edit"}, // 0x01
    {20, " drums cutoff frequency(xg)"}, // 0x14
    {21, " drums rezonance(xg)"}, // 0x15
    {22, " drums EG attack(xg)"}, // 0x16
    {23, " drums EG dekay(xg)"}, // 0x17
    {24, " drums pitch(gs,xg)"}, // 0x18
    {25, " drums pitch fine(xg)"}, // 0x19
    {26, " drums tva(gs,xg)"}, // 0x1A
    {28, " drums pan(gs,xg)"}, // 0x1C
    {29, " drums reverb send level(gs,xg)"}, // 0x1D
    {30, " drums chorus send level(xg)"}, // 0x1E
    {31, " drums variation send level(xg)"}, // 0x1F
};
static_assert(sizeof nrpn_msb_values / sizeof nrpn_msb_values[0] == 12);

// Controller 100, RPN LSB: the General MIDI registered parameters.
inline constexpr ValueName rpn_lsb_values[] = {
    {0, " pitch_bend_sencitivity(gm)"}, // 0x00
    {1, " fine_tuning(gm)"}, // 0x01
    {2, " course_tuning(gm)"}, // 0x02
    {127, " RPN null"}, // 0x7F
};
static_assert(sizeof rpn_lsb_values / sizeof rpn_lsb_values[0] == 4);

// Controller 101, RPN MSB.
inline constexpr ValueName rpn_msb_values[] = {
    {0, " gm edit"}, // 0x00
    {127, " RPN null"}, // 0x7F
};
static_assert(sizeof rpn_msb_values / sizeof rpn_msb_values[0] == 2);

} // namespace smfscan
