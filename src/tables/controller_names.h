// The name of every controller number on the control change line.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

#include "tables/undefined_text.h"

namespace smfscan {

// Controllers 0 to 31, indexed by number. Controllers 32 to 63 are their
// LSBs and print the same texts (text/controller_texts.h puts them there); the
// (MSB)/(LSB) suffix tells the two apart. Controllers 0 to 13 and 16 to 19
// have a text; the names are ten bytes wide, filled with spaces, so 3 and 9
// are ten spaces.
inline constexpr const char* msb_controller_names[] = {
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
    undefined_text, // 14
    undefined_text, // 15
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_1", // 16 汎用操作_1
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_2", // 17 汎用操作_2
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_3", // 18 汎用操作_3
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_4", // 19 汎用操作_4
    undefined_text, // 20
    undefined_text, // 21
    undefined_text, // 22
    undefined_text, // 23
    undefined_text, // 24
    undefined_text, // 25
    undefined_text, // 26
    undefined_text, // 27
    undefined_text, // 28
    undefined_text, // 29
    undefined_text, // 30
    undefined_text, // 31
};
static_assert(sizeof msb_controller_names / sizeof msb_controller_names[0] == 32);

// Controllers 64 to 127, indexed by number - 64. Controller 126 is followed
// by the channel count (the value).
inline constexpr const char* upper_controller_names[] = {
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
    undefined_text, // 75
    undefined_text, // 76
    undefined_text, // 77
    undefined_text, // 78
    undefined_text, // 79
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_5", // 80 汎用操作_5
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_6", // 81 汎用操作_6
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_7", // 82 汎用操作_7
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_8", // 83 汎用操作_8
    "portament control(legart)(gs,xg)", // 84
    undefined_text, // 85
    undefined_text, // 86
    undefined_text, // 87
    undefined_text, // 88
    undefined_text, // 89
    undefined_text, // 90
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
    undefined_text, // 102
    undefined_text, // 103
    undefined_text, // 104
    undefined_text, // 105
    undefined_text, // 106
    undefined_text, // 107
    undefined_text, // 108
    undefined_text, // 109
    undefined_text, // 110
    undefined_text, // 111
    undefined_text, // 112
    undefined_text, // 113
    undefined_text, // 114
    undefined_text, // 115
    undefined_text, // 116
    undefined_text, // 117
    undefined_text, // 118
    undefined_text, // 119
    "mode message:all sound off(gm)", // 120
    "mode message:reset all controlers(gm)", // 121
    "mode message:local control", // 122
    "mode message:all note off(gm)", // 123
    "mode message:omni mode off(gs)", // 124
    "mode message:omni mode on(gs)", // 125
    "mode message:mono mode on(gs) channel=", // 126
    "mode message:pori mode on(gs)", // 127
};
static_assert(sizeof upper_controller_names / sizeof upper_controller_names[0] == 64);

} // namespace smfscan
