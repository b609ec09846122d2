"""listing() against the command line's listing, byte for byte, in every
combination of /t, /u, /s and /b, for a path and for the file's bytes."""

import itertools

import pytest
import smfscan

from conftest import in_parallel, report, run

# Every combination of the four switches: (total, utf8, seconds, bars).
MODES = list(itertools.product((False, True), repeat=4))


def switches(total, utf8, seconds, bars):
    return [s for s, on in (("/t", total), ("/u", utf8), ("/s", seconds), ("/b", bars)) if on]


def mode_id(mode):
    return " ".join(switches(*mode)) or "/d"


def as_bytes(listing):
    # /u comes back as str; its bytes are what the command line wrote.
    return listing.encode("utf-8", "surrogateescape") if isinstance(listing, str) else listing


@pytest.mark.parametrize("mode", MODES, ids=mode_id)
@pytest.mark.parametrize("inputs_of", ["repository", "corpus"])
def test_listing_is_the_command_lines(inputs, inputs_of, mode):
    total, utf8, seconds, bars = mode
    paths = inputs(inputs_of)
    expected = in_parallel(lambda p: run([*switches(*mode), p])[0], paths)
    mismatches = []
    for path, want in zip(paths, expected):
        got = smfscan.listing(path, total=total, utf8=utf8, seconds=seconds, bars=bars)
        if not isinstance(got, str if utf8 else bytes):
            mismatches.append(f"{path}: a {type(got).__name__}")
        elif as_bytes(got) != want:
            mismatches.append(path)
        # The same bytes in memory: the same listing under another name line.
        with open(path, "rb") as f:
            data = f.read()
        name_line, rest = want.split(b"\n", 1)
        from_bytes = smfscan.listing(data, total=total, utf8=utf8, seconds=seconds, bars=bars)
        if as_bytes(from_bytes) != b"filename=<bytes>\n" + rest:
            mismatches.append(f"{path} (as bytes)")
    report(mismatches, f"listings in {mode_id(mode)}")


def test_every_kind_of_bytes_lists_alike(inputs):
    (demo,) = inputs("demo")
    with open(demo, "rb") as f:
        data = f.read()
    want = smfscan.listing(data, total=True, seconds=True)
    for given in (bytearray(data), memoryview(data), memoryview(bytearray(data)), memoryview(b"xx" + data)[2:]):
        assert smfscan.listing(given, total=True, seconds=True) == want, type(given)


def test_a_path_is_shown_as_given(inputs, tmp_path, monkeypatch):
    (demo,) = inputs("demo")
    # A name that is no UTF-8: the system's bytes on the name line, and in the
    # UTF-8 view the str os.fsdecode gives for them.
    odd = tmp_path / "caf\udce9.mid"
    odd.write_bytes(open(demo, "rb").read())
    monkeypatch.chdir(tmp_path)
    out = smfscan.listing("caf\udce9.mid")
    assert out.split(b"\n", 1)[0] == b"filename=caf\xe9.mid"
    assert out == run(["caf\udce9.mid"])[0]
    assert smfscan.listing(odd, utf8=True).split("\n", 1)[0] == "filename=" + str(odd)
