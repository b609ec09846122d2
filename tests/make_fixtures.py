#!/usr/bin/env python3
"""Writes tests/fixtures/tables.mid: a MIDI file whose listing shows every row
of every text table the listing chooses from, and the values just past each
table, so that a wrong or shifted row changes a pinned listing
(tests/listings.sha256, the set "fixtures").

Run from the repository root: python3 tests/make_fixtures.py
The file is written byte for byte the same on every run.
"""

import os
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
    """An F0 message: its length counts the body and the closing F7."""
    body = bytes(body) + b"\xF7"
    return bytes([0xF0]) + varlen(len(body)) + body


def track(messages):
    data = b"".join(varlen(1) + m for m in messages)
    return b"MTrk" + struct.pack(">I", len(data)) + data


def channel_track():
    """Channel messages: every controller, program, key and channel label."""
    m = []
    # Every controller 0..127, and a status byte where the number belongs.
    for c in list(range(128)) + [0x80, 0xFF]:
        m.append(bytes([0xB0, c, 0x00]))
    # The controllers whose values have names, with every value 0..127.
    for c in (0, 32, 98, 99, 100, 101):
        for v in range(128):
            m.append(bytes([0xB1, c, v]))
    # Local control off and on, mono mode's channel count.
    for c, v in ((122, 0), (122, 1), (122, 127), (126, 0), (126, 16)):
        m.append(bytes([0xB2, c, v]))
    # Every program, and status bytes where the number belongs.
    for p in list(range(128)) + [0x80, 0xFF]:
        m.append(bytes([0xC0, p]))
    # Every key on channel 10 (the drum names) and on channel 1, note on and
    # note off, and keys that are status bytes.
    for status in (0x99, 0x90, 0x89):
        for k in list(range(128)) + [0x80, 0xFF]:
            m.append(bytes([status, k, 0x40]))
    # Each channel's label, with and without running status.
    for ch in range(16):
        m.append(bytes([0x80 | ch, 60, 0]))
        m.append(bytes([61, 0]))
        m.append(bytes([0xA0 | ch, 60, 1]))
        m.append(bytes([0xD0 | ch, 5]))
        m.append(bytes([0xE0 | ch, 0, 0x40]))
        m.append(bytes([0x7F, 0x7F]))
    return track(m)


def system_track():
    """Meta events and the system messages without a body."""
    m = []
    for t in range(0x80):
        if t == 0x2F:
            continue
        if t == 0x51:
            body = bytes([0x07, 0xA1, 0x20])
        elif 0x01 <= t <= 0x08:
            body = b"text %02x" % t
        else:
            body = bytes([t, 0x00])
        m.append(meta(t, body))
    # Texts the UTF-8 view converts or escapes: Shift_JIS, UTF-8, and the
    # control bytes and DEL inside each.
    m.append(meta(0x05, b"\x82\xb3\x82\xad\x82\xe7"))
    m.append(meta(0x05, b"\x82\xb3\x7f\x01\t\r\n\x1b"))
    m.append(meta(0x05, b"Caf\xc3\xa9"))
    m.append(meta(0x05, b"Caf\xc3\xa9\x7f\x01\t\r\n\x1b"))
    m.append(meta(0x05, b"plain\x7f\x00hidden"))
    for t in (0x80, 0xFE, 0xFF):
        m.append(meta(t, b"\x01"))
    for s in (0xF1, 0xF3, 0xF5):
        m.append(bytes([s, 0x05]))
    m.append(bytes([0xF2, 0x01, 0x02]))
    for s in (0xF4, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE):
        m.append(bytes([s]))
    m.append(b"\xF7\x01\xF7")
    m.append(b"\xF7\x01\xFF")
    m.append(meta(0x2F, b""))
    return track(m)


def maker_track():
    """Every manufacturer ID of one byte and of three."""
    m = []
    for i in range(0x80):
        m.append(sysex([i, 0x00]))
    for i in range(101 + 2):
        m.append(sysex([0x00, 0x00, i]))
    for i in range(16 + 2):
        m.append(sysex([0x00, 0x20, i]))
    m.append(sysex([0x00, 0x21, 0x00]))
    m.append(sysex([0x80]))
    return track(m)


def universal_track():
    """Universal non-real-time and real-time messages, by sub-IDs."""
    m = []
    nrt_kinds = list(range(0x0A)) + list(range(0x7A, 0x80))
    for kind in nrt_kinds:
        m.append(sysex([0x7E, 0x7F, kind, 0x00]))
    for sub in range(0x11):
        m.append(sysex([0x7E, 0x7F, 0x04, sub, 0, 0, 0, 0, 0, 0x00]))
    for function in range(0x07):
        m.append(sysex([0x7E, 0x7F, 0x04, 0x0B, 0, 0, 0, 0, 0, function]))
    for kind, subs in ((0x05, 4), (0x06, 4), (0x08, 4)):
        for sub in range(subs):
            m.append(sysex([0x7E, 0x7F, kind, sub]))
    for sub in list(range(0x05)) + list(range(0x7A, 0x80)):
        m.append(sysex([0x7E, 0x7F, 0x07, sub]))
    m.append(sysex([0x7E, 0x7F, 0x09, 0x01]))
    m.append(sysex([0x7E, 0x7F, 0x09, 0x02]))
    m.append(sysex([0x7E, 0x10, 0x09, 0x01]))
    for kind in range(0x0A):
        m.append(sysex([0x7F, 0x7F, kind, 0x00]))
    for sub in range(0x04):
        m.append(sysex([0x7F, 0x7F, 0x01, sub]))
        m.append(sysex([0x7F, 0x7F, 0x03, sub]))
    m.append(sysex([0x7F, 0x7F, 0x04, 0x01, 0x00, 0x64]))
    m.append(sysex([0x7F, 0x7F, 0x04, 0x01, 0x64]))
    m.append(sysex([0x7F, 0x10, 0x04, 0x02, 0x00, 0x40]))
    return track(m)


def roland_track():
    """Roland GS, SC-55 and MT-32 messages, by address."""
    gs = [0x41, 0x10, 0x42, 0x12]
    m = []
    for low in range(0x08):
        m.append(sysex(gs + [0x40, 0x00, low, 0x00]))
    for data in (0x00, 0x7F, 0x01):
        m.append(sysex(gs + [0x40, 0x00, 0x7F, data]))
    for low in range(0x42):
        m.append(sysex(gs + [0x40, 0x01, low, 0x00]))
    for part in (0x10, 0x1F):
        for low in range(0x41):
            m.append(sysex(gs + [0x40, part, low, 0x00]))
    for low in range(0x00, 0x80, 0x10):
        m.append(sysex(gs + [0x40, 0x21, low, 0x00]))
    m.append(sysex(gs + [0x40, 0x02, 0x00, 0x00]))
    m.append(sysex(gs + [0x41, 0x00, 0x00, 0x00]))
    m.append(sysex([0x41, 0x10, 0x42, 0x11, 0x40, 0x00, 0x00]))
    m.append(sysex([0x41, 0x10, 0x45, 0x12, 0x10, 0x00, 0x00, 0x41]))
    m.append(sysex([0x41, 0x10, 0x45, 0x12, 0x10, 0x01, 0x00, 0x41]))
    mt32 = [0x41, 0x10, 0x16, 0x12]
    for high in (0x02, 0x03, 0x04, 0x05, 0x08, 0x50, 0x7F, 0x20):
        m.append(sysex(mt32 + [high, 0x00, 0x00, 0x00]))
    for xx in range(0x18):
        m.append(sysex(mt32 + [0x10, 0x00, xx, 0x00]))
    for mid in (0x00, 0x01, 0x10, 0x02):
        m.append(sysex(mt32 + [0x40, mid, 0x00, 0x00]))
    for xx in range(0x12):
        m.append(sysex(mt32 + [0x52, 0x00, xx, 0x00]))
    for model in (0x14, 0x46, 0x4D, 0x55):
        m.append(sysex([0x41, 0x11, model, 0x12]))
    # Kawai, Korg and Yamaha models.
    m.append(sysex([0x40, 0x00, 0x00, 0x00, 0x08]))
    m.append(sysex([0x42, 0x00, 0x30]))
    m.append(sysex([0x43, 0x10, 0x27]))
    m.append(sysex([0x43, 0x10, 0x1B]))
    m.append(sysex([0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00]))
    return track(m)


def main():
    tracks = [channel_track(), system_track(), maker_track(), universal_track(), roland_track()]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), 480)
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "tables.mid"), "wb") as f:
        f.write(header + b"".join(tracks))


if __name__ == "__main__":
    main()
