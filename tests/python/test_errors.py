"""What each call raises, by type: OSError (and its kinds) for a path that
cannot be opened, TypeError and ValueError for bad arguments, and nothing
for a damaged file."""

import array
import errno
import os
import socket

import numpy
import pytest
import smfscan

from conftest import ROOT

DEMO = str(ROOT / "examples" / "demo.mid")
DATA = (ROOT / "examples" / "demo.mid").read_bytes()


def one_summary(paths, **options):
    return next(smfscan.scan(paths, **options))


CALLS = {
    "listing": smfscan.listing,
    "records": smfscan.records,
    "summary": smfscan.summary,
    "faults": smfscan.faults,
    "notes_list": smfscan.notes_list,
    "notes": smfscan.notes,
    "events": smfscan.events,
}


def same(a, b):
    """Equal results: lists and dicts as ==, arrays row for row."""
    if isinstance(a, numpy.ndarray):
        return a.dtype == b.dtype and a.tobytes() == b.tobytes()
    return a == b


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_paths_that_cannot_be_opened(call, tmp_path):
    missing = tmp_path / "missing.mid"
    with pytest.raises(FileNotFoundError) as raised:
        call(str(missing))
    assert raised.value.filename == str(missing)
    with pytest.raises(FileNotFoundError):
        call(missing)  # os.PathLike
    with pytest.raises(FileNotFoundError):
        call("")
    with pytest.raises(IsADirectoryError):
        call(str(tmp_path))
    # A file in a folder that is no folder.
    with pytest.raises(NotADirectoryError):
        call(DEMO + "/song.mid")


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_a_file_that_may_not_be_read(call, tmp_path):
    if os.geteuid() == 0:
        pytest.skip("run as root, who may read any file")
    locked = tmp_path / "locked.mid"
    locked.write_bytes(DATA)
    locked.chmod(0)
    with pytest.raises(PermissionError):
        call(locked)


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_a_path_that_is_there_but_does_not_open(call, tmp_path):
    # A socket: found by stat, refused by open (as root too), the system's
    # reason raised.
    path = tmp_path / "socket.mid"
    with socket.socket(socket.AF_UNIX) as s:
        s.bind(str(path))
        with pytest.raises(OSError) as raised:
            call(path)
    assert raised.value.errno == errno.ENXIO
    assert raised.value.filename == str(path)


class Bytes(os.PathLike):
    """A path of the system's bytes."""

    def __fspath__(self):
        return os.fsencode(DEMO)


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_kinds_of_src(call):
    # A bytes path through os.PathLike reads the file; the file's bytes in any
    # C-contiguous buffer read as those bytes, whatever the buffer's items.
    assert same(call(Bytes()), call(DEMO))
    padded = DATA + b"\0" * (-len(DATA) % 4)
    as_ints = memoryview(array.array("i", padded))
    assert same(call(as_ints), call(padded))


BAD_ARGUMENTS = [
    # (call, arguments, keywords, exception, what the message names)
    (smfscan.listing, (5,), {}, TypeError, "src must be a path"),
    (smfscan.listing, (None,), {}, TypeError, "src must be a path"),
    (smfscan.listing, ([DEMO],), {}, TypeError, "src must be a path"),
    (smfscan.records, (3.5,), {}, TypeError, "src must be a path"),
    (smfscan.summary, (object(),), {}, TypeError, "src must be a path"),
    (smfscan.faults, (1,), {}, TypeError, "smfscan.faults: src must be a path"),
    (smfscan.notes_list, ([],), {}, TypeError, "smfscan.notes_list: src must be a path"),
    (smfscan.notes, (None,), {}, TypeError, "smfscan.notes: src must be a path"),
    (smfscan.events, (2.5,), {}, TypeError, "smfscan.events: src must be a path"),
    (smfscan.notes, (DEMO, True), {}, TypeError, "positional"),
    (smfscan.events, ("song\0.mid",), {}, ValueError, "NUL"),
    (smfscan.faults, (memoryview(DATA)[::2],), {}, ValueError, "C-contiguous"),
    (smfscan.listing, (DEMO, True), {}, TypeError, "positional"),
    (smfscan.listing, (DEMO,), {"total": 1}, TypeError, "total must be True or False"),
    (smfscan.listing, (DEMO,), {"utf8": "false"}, TypeError, "utf8 must be True or False"),
    (smfscan.listing, (DEMO,), {"seconds": None}, TypeError, "seconds must be True or False"),
    (smfscan.listing, (DEMO,), {"bars": []}, TypeError, "bars must be True or False"),
    (smfscan.listing, (DEMO,), {"totl": True}, TypeError, "totl"),
    (smfscan.summary, ("song\0.mid",), {}, ValueError, "NUL"),
    (smfscan.records, (memoryview(DATA)[::2],), {}, ValueError, "C-contiguous"),
    (smfscan.scan, (DEMO,), {"threads": 0}, ValueError, "threads must be from 1"),
    (smfscan.scan, (DEMO,), {"threads": -3}, ValueError, "threads must be from 1"),
    (smfscan.scan, (DEMO,), {"threads": 10_000}, ValueError, "threads must be from 1"),
    (smfscan.scan, (DEMO,), {"threads": 2.0}, TypeError, "threads must be an int"),
    (smfscan.scan, (DEMO,), {"threads": True}, TypeError, "threads must be an int"),
    (smfscan.scan, (5,), {}, TypeError, "iterable of paths"),
    (smfscan.scan, (DATA,), {}, TypeError, "not bytes"),
    (smfscan.scan, (DEMO, 2), {}, TypeError, "positional"),
    (one_summary, ([DATA],), {}, TypeError, "bytes are never a path"),
    (one_summary, ([None],), {}, TypeError, "str or an os.PathLike"),
    (one_summary, (["a\0b"],), {}, ValueError, "NUL"),
]


@pytest.mark.parametrize("call, args, kwargs, exception, message", BAD_ARGUMENTS)
def test_bad_arguments(call, args, kwargs, exception, message):
    with pytest.raises(exception, match=message):
        call(*args, **kwargs)


# Damaged inputs: each must be read, not raised over, by every call.
DAMAGED = {
    "empty": b"",
    "header tag only": b"MThd",
    "no MIDI at all": b"RIFF....not a midi file at all",
    "cut in the first event": DATA[:24],
    "cut in the header length": DATA[:6],
    "track length past the end": DATA[:14] + b"MTrk\xff\xff\xff\xff\x00\x90",
    "every byte value": bytes(range(256)) * 4,
    "a RIFF wrapper cut short": b"RIFF\x10\x00\x00\x00RMIDdata\x40\x00\x00\x00MThd\x00\x00",
}


@pytest.mark.parametrize("data", DAMAGED.values(), ids=DAMAGED.keys())
def test_a_damaged_file_never_raises(data, tmp_path):
    path = tmp_path / "damaged.mid"
    path.write_bytes(data)
    for src in (data, path):
        for total in (False, True):
            assert smfscan.listing(src, total=total, utf8=total, seconds=True, bars=total)
        records = smfscan.records(src)
        assert records[-1]["kind"] == "exit"
        assert smfscan.summary(src)["size"] == len(data)
        assert isinstance(smfscan.faults(src), list)
        notes = smfscan.notes_list(src)
        assert len(smfscan.notes(src)) == len([n for n in notes if "track" in n])
        assert len(smfscan.events(src)) == len([r for r in records if r.get("delta") is not None])
    assert next(smfscan.scan(path))["size"] == len(data)


def test_a_path_the_scan_cannot_open_is_a_summary(tmp_path):
    # As /i: a line of its own, and the run goes on.
    missing = tmp_path / "missing.mid"
    summaries = list(smfscan.scan([missing, DEMO]))
    assert [s["status"] for s in summaries] == [1, 0]
    assert summaries[0]["failure"] == "smfscan:can't open"
    assert summaries[0]["file"] == str(missing)
