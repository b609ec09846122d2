"""faults() against `smfscan /v`: one dict per line, in the order of the
lines, each with the fields of FILE:OFFSET: LEVEL: CODE: MESSAGE; for a
path and for the file's bytes."""

import collections

import pytest
import smfscan

from conftest import run, report


def faults_by_command_line(paths, batch=100):
    """For each path in turn, the fields of its lines of `smfscan /v PATH...`,
    a batch of paths to a process (the lines of each file follow one another,
    each beginning with the path as given)."""
    for i in range(0, len(paths), batch):
        chunk = paths[i : i + batch]
        out, _ = run(["/v", *chunk])
        lines = collections.deque(out.decode("utf-8", "surrogateescape").splitlines())
        for path in chunk:
            mine = []
            while lines and lines[0].startswith(path + ":"):
                offset, level, code, message = lines.popleft()[len(path) + 1 :].split(": ", 3)
                mine.append({"offset": int(offset), "level": level, "code": code, "message": message})
            yield path, mine
        assert not lines, list(lines)[:3]


@pytest.mark.parametrize("inputs_of", ["repository", "corpus"])
def test_faults_are_the_check_views_lines(inputs, inputs_of):
    mismatches = []
    found = 0
    for path, want in faults_by_command_line(inputs(inputs_of)):
        found += len(want)
        got = smfscan.faults(path)
        if got != want or [list(f) for f in got] != [list(f) for f in want]:
            mismatches.append(path)
        with open(path, "rb") as f:
            if smfscan.faults(f.read()) != want:
                mismatches.append(f"{path} (as bytes)")
    report(mismatches, "lists of faults")
    # The inputs hold faults of both levels: the comparison is no [] == [].
    assert found > 0


HEADER = b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60"


def test_one_fault_of_each_level():
    # A note-off velocity above x7f (an error, at its event's record) and a
    # note that never ends (a warning, at its note-on), in the order of
    # their offsets; the same file mended has none.
    events = b"\x00\x90\x3c\x40\x10\x80\x3c\x84\x00\x90\x3e\x40\x00\xff\x2f\x00"
    data = HEADER + b"MTrk" + len(events).to_bytes(4, "big") + events
    assert smfscan.faults(data) == [
        {"offset": 26, "level": "error", "code": "data_byte_high",
         "message": "track 0, tick 16: note-off velocity x84 is above x7f"},
        {"offset": 30, "level": "warning", "code": "note_unterminated",
         "message": "track 0, tick 16: the note of key x3e on channel 0 never ends: no note-off before the track's end"},
    ]
    mended = events.replace(b"\x3c\x84", b"\x3c\x40").replace(b"\x00\xff\x2f", b"\x00\x3e\x00\x00\xff\x2f")
    assert smfscan.faults(HEADER + b"MTrk" + len(mended).to_bytes(4, "big") + mended) == []
