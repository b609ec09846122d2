#!/usr/bin/env python3
"""Writes examples/demo.mid: a small song that shows what smfscan decodes.

Run from the repository root: python3 examples/make_demo.py
"""

import struct


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def meta(kind, body):
    return bytes([0xFF, kind]) + varlen(len(body)) + body


def sysex(body):
    return bytes([0xF0]) + varlen(len(body)) + body


def chunk(tag, data):
    return tag + struct.pack(">I", len(data)) + data


def track(events):
    data = b"".join(varlen(delta) + msg for delta, msg in events)
    return chunk(b"MTrk", data)


conductor = [
    (0, meta(0x03, b"smfscan demo")),
    (0, meta(0x02, b"(c) 2026 the smfscan authors")),
    (0, meta(0x51, bytes([0x07, 0xA1, 0x20]))),  # 500000 us a beat: 120 BPM
    (0, meta(0x58, bytes([4, 2, 24, 8]))),  # 4/4
    (0, meta(0x59, bytes([0, 0]))),  # C major
    (0, sysex(bytes([0x7E, 0x7F, 0x09, 0x01, 0xF7]))),  # GM on
    (0, sysex(bytes([0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7]))),  # GS reset
    (0, sysex(bytes([0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7]))),  # XG on
    (0, sysex(bytes([0x7F, 0x7F, 0x04, 0x01, 0x00, 0x64, 0xF7]))),  # master volume 100: low 7 bits, high 7 bits
    (0, meta(0x06, b"verse")),
    (1920, meta(0x51, bytes([0x08, 0x7A, 0x23]))),  # slightly slower
    (1920, meta(0x2F, b"")),
]

piano = [
    (0, meta(0x03, b"Piano")),
    (0, bytes([0xB0, 0x00, 0x00])),  # bank select MSB
    (0, bytes([0xB0, 0x20, 0x00])),  # bank select LSB
    (0, bytes([0xC0, 0x00])),  # grand piano
    (0, bytes([0xB0, 0x07, 0x64])),  # volume
    (0, bytes([0xB0, 0x0A, 0x40])),  # pan
    (0, bytes([0x65, 0x00])),  # RPN MSB, under running status
    (0, bytes([0x64, 0x00])),  # RPN LSB: pitch bend sensitivity
    (0, bytes([0x06, 0x02])),  # data entry
    (0, meta(0x05, "さくら".encode("cp932"))),  # a Shift_JIS lyric
    (0, bytes([0x90, 0x3C, 0x64])),
    (0, bytes([0x40, 0x64])),  # running status: E and G
    (0, bytes([0x43, 0x64])),
    (480, bytes([0x3C, 0x00])),  # note-on with velocity 0 ends a note
    (0, bytes([0x40, 0x00])),
    (0, bytes([0x43, 0x00])),
    (0, bytes([0xE0, 0x00, 0x50])),  # bend up
    (0, bytes([0xD0, 0x30])),  # channel pressure
    (240, bytes([0xE0, 0x00, 0x40])),  # back to centre
    (0, bytes([0xB0, 0x40, 0x7F])),  # sustain on
    (0, bytes([0x90, 0x48, 0x50])),
    (480, bytes([0x80, 0x48, 0x40])),
    (0, bytes([0xB0, 0x40, 0x00])),
    (0, meta(0x2F, b"")),
]

drums = [
    (0, meta(0x03, b"Drums")),
    (0, bytes([0xC9, 0x00])),
    (0, bytes([0x99, 0x24, 0x64])),  # bass drum
    (0, bytes([0x2A, 0x50])),  # closed hi-hat
    (240, bytes([0x2A, 0x00])),
    (0, bytes([0x24, 0x00])),
    (240, bytes([0x26, 0x64])),  # snare
    (0, bytes([0x2E, 0x50])),  # open hi-hat
    (240, bytes([0x26, 0x00])),
    (0, bytes([0x2E, 0x00])),
    (0, bytes([0x31, 0x70])),  # crash
    (480, bytes([0x31, 0x00])),
    (0, meta(0x2F, b"")),
]

header = chunk(b"MThd", struct.pack(">HHH", 1, 3, 480))
with open("examples/demo.mid", "wb") as f:
    f.write(header + track(conductor) + track(piano) + track(drums))
