"""records() against `smfscan /j`: the same dicts, for a path and for the
file's bytes (whose name line reads filename=<bytes>)."""

import pytest
import smfscan

from conftest import records_by_command_line, report


@pytest.mark.parametrize("inputs_of", ["repository", "corpus"])
def test_records_are_the_command_lines(inputs, inputs_of):
    paths = inputs(inputs_of)
    mismatches = []
    for path, want in records_by_command_line(paths):
        if smfscan.records(path) != want:
            mismatches.append(path)
        with open(path, "rb") as f:
            from_bytes = smfscan.records(f.read())
        want[0]["text"] = "filename=<bytes>"
        if from_bytes != want:
            mismatches.append(f"{path} (as bytes)")
    report(mismatches, "records")


def test_records_keep_key_order_and_types(inputs):
    # json.loads keeps the order of the keys, and so must the dicts: a
    # DataFrame's columns follow it.
    (demo,) = inputs("demo")
    records = smfscan.records(demo)
    ((_, want),) = records_by_command_line([demo])
    assert [list(r) for r in records] == [list(r) for r in want]
    assert [[type(v) for v in r.values()] for r in records] == [[type(v) for v in r.values()] for r in want]


def test_a_long_record_across_blocks():
    # A system exclusive message of 300 000 bytes makes records longer than
    # the blocks the module makes dicts of ("more" records of 65 536 bytes,
    # each 128 KiB of hexadecimal): every record still whole and in order.
    body = bytes(range(128)) * 2344 + b"\xf7"
    length = len(body)
    varlen = bytes([0x80 | (length >> 14) & 0x7F, 0x80 | (length >> 7) & 0x7F, length & 0x7F])
    track = b"\x00\xf0" + varlen + body + b"\x00\xff\x2f\x00"
    data = b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60" + b"MTrk" + len(track).to_bytes(4, "big") + track
    records = smfscan.records(data)
    assert [r["n"] for r in records] == list(range(1, len(records) + 1))
    assert "".join(r.get("bytes", "") for r in records) == data.hex()
    assert any(r["kind"] == "more" for r in records)
    assert records[-1] == {"n": len(records), "kind": "status", "status": 0, "size": len(data)}
