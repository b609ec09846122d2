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


def test_texts_that_json_escapes(tmp_path):
    # Quotes, backslashes, control bytes, a Latin-1 byte (\xe9 in /u) and
    # UTF-8 in the file's texts: the escapes and the characters of the JSON
    # read as json.loads reads them.
    texts = [
        b'say "hi"',
        b"back\\slash",
        b"\x01\x1f\x7f tab\t",
        b"caf\xe9",
        "\u3055\u304f\u3089".encode(),
        b"\xf0\x9f\x8e\xb9",
    ]
    track = b"".join(b"\x00\xff\x01" + bytes([len(t)]) + t for t in texts) + b"\x00\xff\x2f\x00"
    path = tmp_path / "texts.mid"
    path.write_bytes(b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk" + len(track).to_bytes(4, "big") + track)
    ((_, want),) = records_by_command_line([str(path)])
    assert smfscan.records(path) == want
    strings = [r["string"] for r in want if "string" in r]
    assert strings[0] == 'say "hi"' and strings[4] == "\u3055\u304f\u3089" and strings[5] == "\U0001f3b9"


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
    assert records[-1] == {"n": len(records), "kind": "exit", "exit": 0, "size": len(data)}
