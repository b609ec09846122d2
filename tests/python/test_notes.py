"""notes_list() and notes() against `smfscan /n`: notes_list() equal to
json.loads of each line, notes() a row per note with the columns of its
line; for a path and for the file's bytes."""

import collections
import gc
import json
import math

import numpy
import pytest
import smfscan

from conftest import run, report


def notes_by_command_line(paths, batch=100):
    """For each path in turn, json.loads of its lines of `smfscan /n PATH...`
    (a file without notes has none; the lines of a file follow one
    another, each naming it)."""
    for i in range(0, len(paths), batch):
        chunk = paths[i : i + batch]
        out, _ = run(["/n", *chunk])
        lines = collections.deque(json.loads(line) for line in out.splitlines())
        for path in chunk:
            mine = []
            while lines and lines[0]["file"] == path:
                mine.append(lines.popleft())
            yield path, mine
        assert not lines, list(lines)[:3]


def expected_rows(lines):
    """The rows notes() must give for the lines of /n of one file."""
    rows = []
    for n in lines:
        if "failure" in n:
            continue
        flags = 0
        for name in n["flags"]:
            flags |= smfscan.NOTE_FLAGS[name]
        rows.append(
            (
                n["track"],
                n["channel"],
                n["key"],
                n["velocity"],
                -1 if n["off_velocity"] is None else n["off_velocity"],
                n["start"],
                n["end"],
                n["duration"],
                math.nan if n["start_ms"] is None else n["start_ms"] / 1000,
                math.nan if n["end_ms"] is None else n["end_ms"] / 1000,
                n["on"],
                -1 if n["off"] is None else n["off"],
                flags,
            )
        )
    return numpy.array(rows, dtype=smfscan.NOTE_DTYPE)


def same(got, want):
    """The arrays equal column by column, NaN equal to NaN."""
    return got.dtype == want.dtype and all(
        numpy.array_equal(got[name], want[name], equal_nan=name.endswith("_s")) for name in want.dtype.names
    )


def as_bytes(lines):
    """The lines of /n for a file's bytes: the same, named <bytes>."""
    return [{**n, "file": smfscan.BYTES_NAME} for n in lines]


@pytest.mark.parametrize("inputs_of", ["repository", "corpus"])
def test_notes_are_the_notes_views(inputs, inputs_of):
    mismatches = []
    for path, want in notes_by_command_line(inputs(inputs_of)):
        with open(path, "rb") as f:
            data = f.read()
        got = smfscan.notes_list(path)
        if got != want or [list(n) for n in got] != [list(n) for n in want]:
            mismatches.append(f"{path} (notes_list)")
        if smfscan.notes_list(data) != as_bytes(want):
            mismatches.append(f"{path} (notes_list, as bytes)")
        rows = expected_rows(want)
        if not same(smfscan.notes(path), rows):
            mismatches.append(f"{path} (notes)")
        if not same(smfscan.notes(data), rows):
            mismatches.append(f"{path} (notes, as bytes)")
    report(mismatches, "notes")


def track(events):
    return b"MTrk" + len(events).to_bytes(4, "big") + events


HEADER = b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60"

# Each flag on a note of its own (track 0, channel 0): a note begun on a
# key already sounding, one that no note-off ends, one that ends where it
# begins; and a note-off that ends nothing, which is no note.
FLAGS = HEADER + track(
    b"\x00\x90\x3c\x40"  # C 4 on
    b"\x10\x90\x3c\x41"  # C 4 on again: overlap
    b"\x10\x80\x3c\x00"  # ends the first (first in, first out)
    b"\x10\x80\x3c\x00"  # ends the second
    b"\x00\x80\x3c\x00"  # ends nothing
    b"\x00\x90\x40\x40\x00\x80\x40\x10"  # E 4 of zero length
    b"\x00\x90\x43\x40"  # G 4, never ended
    b"\x20\xff\x2f\x00"
)


def test_flags_and_their_bits():
    rows = smfscan.notes(FLAGS)
    got = rows[["key", "start", "end", "velocity", "off_velocity", "flags"]].tolist()
    assert got == [
        (0x3C, 0, 32, 0x40, 0, 0),
        (0x3C, 16, 48, 0x41, 0, smfscan.NOTE_OVERLAP),
        (0x40, 48, 48, 0x40, 0x10, smfscan.NOTE_ZERO_LENGTH),
        (0x43, 48, 80, 0x40, -1, smfscan.NOTE_UNTERMINATED),
    ]
    assert rows["off"][-1] == -1 and (rows["off"][:-1] > rows["on"][:-1]).all()
    # The bits are those of /n's names, in its order, each a bit of its own.
    assert list(smfscan.NOTE_FLAGS) == ["overlap", "unterminated", "zero_length"]
    assert sorted(smfscan.NOTE_FLAGS.values()) == [1, 2, 4]
    for name, bit in smfscan.NOTE_FLAGS.items():
        assert getattr(smfscan, "NOTE_" + name.upper()) == bit
    assert [n["flags"] for n in smfscan.notes_list(FLAGS)] == [[], ["overlap"], ["zero_length"], ["unterminated"]]


def test_no_time_is_nan():
    # Division 0: /s shows no time, /n has null milliseconds, notes() NaN.
    data = HEADER[:-2] + b"\x00\x00" + track(b"\x00\x90\x3c\x40\x60\x80\x3c\x00\x00\xff\x2f\x00")
    (line,) = smfscan.notes_list(data)
    assert line["start_ms"] is None and line["end_ms"] is None
    (row,) = smfscan.notes(data)
    assert math.isnan(row["start_s"]) and math.isnan(row["end_s"]) and row["duration"] == 0x60


def test_a_failure_ends_the_notes_list():
    # The input ends in the next track's tag, where its length is due: the
    # notes read, then the failure as /n writes it.
    cut = HEADER + track(b"\x00\x90\x3c\x40\x10\x80\x3c\x00\x00\x90\x3e\x40\x10\xff\x2f\x00") + b"MTrk"
    lines = smfscan.notes_list(cut)
    assert lines[-1] == {"file": smfscan.BYTES_NAME, "failure": "smfscan:can't read"}
    assert [(n["key"], n["flags"]) for n in lines[:-1]] == [(0x3C, []), (0x3E, ["unterminated"])]
    assert smfscan.notes(cut)[["key", "flags"]].tolist() == [(0x3C, 0), (0x3E, smfscan.NOTE_UNTERMINATED)]


def test_an_array_outlives_everything():
    data = bytearray(FLAGS)
    want = smfscan.notes(bytes(data)).tolist()
    array = smfscan.notes(memoryview(data))
    data[:] = b"\xff" * len(data)
    del data
    gc.collect()
    junk = [bytes(4096) for _ in range(1000)]  # reuse whatever was freed
    assert array.flags.owndata and array.base is None
    assert array.tolist() == want
    del junk
