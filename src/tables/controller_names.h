// The name of every controller number on the control change line.
// Texts are code-page-932 bytes, printed whole; an empty row ("") prints nothing.
// The texts are the listing's own, byte for byte: odd spellings and spaces
// in them ("sencitivity", "Kawaii", "guiter", ...) are what users see and
// what their scripts match, and must not be corrected.
#pragma once

#include "tables/undefined_text.h"

namespace smfscan {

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
    undefined_text, // 46
    undefined_text, // 47
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_1", // 48 汎用操作_1
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_2", // 49 汎用操作_2
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_3", // 50 汎用操作_3
    "\x94\xc4\x97\x70\x91\x80\x8d\xec_4", // 51 汎用操作_4
    undefined_text, // 52
    undefined_text, // 53
    undefined_text, // 54
    undefined_text, // 55
    undefined_text, // 56
    undefined_text, // 57
    undefined_text, // 58
    undefined_text, // 59
    undefined_text, // 60
    undefined_text, // 61
    undefined_text, // 62
    undefined_text, // 63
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
static_assert(sizeof controller_names / sizeof controller_names[0] == 128);

} // namespace smfscan
