"""events() against `smfscan /j`: one row per event record (a record whose
"delta" is not null), in the same order, each column from the record: its
fields where it has them, and from its own bytes, decoded here again,
where it does not (the status of a meta event, the data byte of a running
status error); for a path and for the file's bytes."""

import gc
import math

import numpy
import pytest
import smfscan

from conftest import records_by_command_line, report

CHANNEL_KINDS = ("note", "controller", "program", "pressure_bend")
# The /j fields of each channel message's data bytes, by its high nibble.
DATA_FIELDS = {0x8: ("key", "velocity"), 0x9: ("key", "velocity"), 0xA: ("key", "pressure"),
               0xB: ("controller", "value"), 0xC: ("program",), 0xD: ("pressure",), 0xE: (None, None)}


def expected_rows(records):
    """The rows events() must give for the records of one file, as tuples
    in the columns' order, worked out
    from the records alone: running status replayed along each track's
    records as the MIDI rules have it (a channel status byte sets it, any
    system status but a meta event's FF replaces it, a track starts with
    none)."""
    rows = []
    running = 0
    for i, r in enumerate(records):
        if r["kind"] == "track":
            running = 0
        if r.get("delta") is None:
            continue
        size = len(r["bytes"]) // 2
        j = i + 1
        while j < len(records) and records[j]["kind"] == "more":
            size += len(records[j]["bytes"]) // 2
            j += 1
        b = bytes.fromhex(r["bytes"])
        at = 0
        while at < len(b) and b[at] & 0x80:  # the delta time
            at += 1
        at += 1
        status = data1 = data2 = -1
        if at < len(b):
            first = b[at]
            if first >= 0x80:
                status = first
                data_at = at + 1
                if first != 0xFF:
                    running = first
            elif 0x80 <= running < 0xF0 or running == 0xF5:
                status = running
                data_at = at
            else:  # a data byte where no running status holds
                data1 = first
                data_at = None
            if data_at is not None:
                if 0x80 <= status < 0xF0:
                    count = 1 if status >> 4 in (0xC, 0xD) else 2
                    data = b[data_at : data_at + count]
                    data1 = data[0] if len(data) > 0 else -1
                    data2 = data[1] if len(data) > 1 else -1
                elif status == 0xFF:
                    data1 = b[data_at] if data_at < len(b) else -1
                elif status == 0xF5 and data_at == at:
                    data1 = first
        rows.append(
            (
                r["offset"],
                size,
                -1 if r["track"] is None else r["track"],
                -1 if r["channel"] is None else r["channel"],
                smfscan.KIND_NAMES.index(r["kind"]),
                status,
                data1,
                data2,
                r["delta"],
                r["tick"],
                math.nan if r["ms"] is None else r["ms"] / 1000,
            )
        )
        # Where the record has the fields, they agree with its bytes.
        if r["kind"] in CHANNEL_KINDS and "status" in r:
            assert r["status"] == status, r
            names = DATA_FIELDS[status >> 4]
            for name, value in zip(names, (data1, data2)):
                if name is not None and name in r:
                    assert r[name] == value, r
            if "bend" in r:
                assert r["bend"] == data1 + 128 * data2 - 8192, r
        if r["kind"] == "meta" and "type" in r:
            assert r["type"] == data1, r
    return rows


def same(got, want):
    """The array equals the rows, column by column, NaN equal to NaN."""
    want = numpy.array(want, dtype=smfscan.EVENT_DTYPE)
    return got.dtype == want.dtype and all(
        numpy.array_equal(got[name], want[name], equal_nan=name == "seconds") for name in want.dtype.names
    )


@pytest.mark.parametrize("inputs_of", ["repository", "corpus"])
def test_events_are_the_event_records(inputs, inputs_of):
    mismatches = []
    for path, records in records_by_command_line(inputs(inputs_of)):
        want = expected_rows(records)
        if not same(smfscan.events(path), want):
            mismatches.append(path)
        with open(path, "rb") as f:
            if not same(smfscan.events(f.read()), want):
                mismatches.append(f"{path} (as bytes)")
    report(mismatches, "event tables")


def track(events):
    return b"MTrk" + len(events).to_bytes(4, "big") + events


HEADER = b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0"

# Small files whose rows show one rule each: (what, file, rows as
# (kind, status, data1, data2), fields that must hold).
CASES = [
    (
        "running status: the status in effect, data1 in the status byte's place",
        HEADER + track(b"\x00\x90\x3c\x40\x10\x3e\x41\x00\xff\x2f\x00"),
        [("note", 0x90, 0x3C, 0x40), ("note", 0x90, 0x3E, 0x41), ("meta", 0xFF, 0x2F, -1)],
    ),
    (
        "a program change and channel pressure have one data byte",
        HEADER + track(b"\x00\xc3\x05\x00\xd3\x70\x00\xe3\x00\x40\x00\xff\x2f\x00"),
        [("program", 0xC3, 5, -1), ("pressure_bend", 0xD3, 0x70, -1), ("pressure_bend", 0xE3, 0, 0x40),
         ("meta", 0xFF, 0x2F, -1)],
    ),
    (
        "a data byte where no running status holds: no status, the byte in data1",
        HEADER + track(b"\x00\x40\x00\xff\x2f\x00"),
        [("other", -1, 0x40, -1), ("meta", 0xFF, 0x2F, -1)],
    ),
    (
        "after a system exclusive message, running status is gone",
        HEADER + track(b"\x00\x90\x3c\x40\x00\xf0\x01\xf7\x00\x3c\x00\xff\x2f\x00"),
        [("note", 0x90, 0x3C, 0x40), ("sysex", 0xF0, -1, -1), ("other", -1, 0x3C, -1), ("meta", 0xFF, 0x2F, -1)],
    ),
    (
        "a meta event keeps running status",
        HEADER + track(b"\x00\x90\x3c\x40\x00\xff\x01\x01a\x00\x3c\x00\x00\xff\x2f\x00"),
        [("note", 0x90, 0x3C, 0x40), ("meta", 0xFF, 1, -1), ("note", 0x90, 0x3C, 0), ("meta", 0xFF, 0x2F, -1)],
    ),
    (
        "the input ends after a delta time, and inside a note",
        HEADER + b"MTrk\x00\x00\x00\x08" + b"\x00\x90\x3c",
        [("note", 0x90, 0x3C, -1)],
    ),
]


@pytest.mark.parametrize("what, data, want", CASES, ids=[c[0] for c in CASES])
def test_columns_of_small_files(what, data, want):
    got = smfscan.events(data)
    assert [(smfscan.KIND_NAMES[k], s, d1, d2) for k, s, d1, d2 in got[["kind", "status", "data1", "data2"]].tolist()] == want
    # Each record owns the bytes up to the next.
    assert (got["offset"] + got["size"])[:-1].tolist() == got["offset"][1:].tolist()


def test_the_columns_and_their_constants():
    assert smfscan.events(b"").dtype == smfscan.EVENT_DTYPE
    assert smfscan.EVENT_DTYPE.names == (
        "offset", "size", "track", "channel", "kind", "status", "data1", "data2", "delta", "tick", "seconds"
    )
    assert smfscan.KIND_NAMES == ("note", "controller", "program", "pressure_bend", "meta", "sysex", "system", "other")
    for number, name in enumerate(smfscan.KIND_NAMES):
        assert getattr(smfscan, "KIND_" + name.upper()) == number


def test_an_array_outlives_everything(inputs):
    # Made from bytes that are then dropped, the array holds its own rows.
    (demo,) = inputs("demo")
    with open(demo, "rb") as f:
        data = bytearray(f.read())
    want = smfscan.events(bytes(data)).tolist()
    array = smfscan.events(data)
    data[:] = b"\0" * len(data)
    del data
    gc.collect()
    junk = [bytes(4096) for _ in range(1000)]  # reuse whatever was freed
    assert array.flags.owndata and array.base is None
    assert array.tolist() == want
    del junk


def test_a_large_table_grows_whole():
    # Far more rows than the first room guessed from a few bytes: 200 000
    # notes under running status in one track, every row in place.
    body = b"\x00\x90\x3c\x40" + b"\x00\x3c\x40" * 199_999 + b"\x00\xff\x2f\x00"
    array = smfscan.events(HEADER + track(body))
    assert len(array) == 200_001
    assert (array["data1"][:-1] == 0x3C).all() and (array["status"][:-1] == 0x90).all()
    assert array["offset"][-1] == len(HEADER) + 8 + len(body) - 4
    assert numpy.array_equal(array["offset"][1:-1], len(HEADER) + 8 + 4 + 3 * numpy.arange(199_999))
