"""scan() against `smfscan /i PATH...`: the same summaries in the same
order, over folders walked as /i walks them, on any number of threads; and
an iterator that reads its paths as it goes."""

import itertools
import os
import time

import pytest
import smfscan

from conftest import ROOT, require_corpus, summaries_by_command_line

DEMO = ROOT / "examples" / "demo.mid"


@pytest.fixture
def tree(tmp_path):
    """A folder that shows the walk's rules: names taken and not, bytewise
    order across subfolders, a link to a folder (not followed on the walk), a
    named pipe of a MIDI name (not opened), and a file with damage."""
    demo = DEMO.read_bytes()
    songs = tmp_path / "songs"
    (songs / "x").mkdir(parents=True)
    for name in ("B.mid", "a.mid", "x-y.mid", "x/y.mid", "UPPER.MID", "k.kar", "r.rmi", "s.smf", "m.midi"):
        (songs / name).write_bytes(demo)
    (songs / "notes.txt").write_bytes(demo)
    (songs / "cut.mid").write_bytes(demo[:100])
    (tmp_path / "elsewhere").mkdir()
    (tmp_path / "elsewhere" / "hidden.mid").write_bytes(demo)
    os.symlink(tmp_path / "elsewhere", songs / "link")
    os.mkfifo(songs / "pipe.mid")
    return tmp_path


def test_scan_walks_as_the_command_line(tree):
    # Folders, a file whatever its name, a path that names nothing, and a
    # link to a folder given as the path (walked: it is what was asked for).
    paths = [
        str(tree / "songs"),
        str(tree / "songs" / "notes.txt"),
        str(tree / "missing.mid"),
        str(tree / "songs" / "link"),
        str(DEMO),
    ]
    want = summaries_by_command_line(paths)
    assert [s["file"] for s in want][:3] == [str(tree / "songs" / n) for n in ("B.mid", "UPPER.MID", "a.mid")]
    for threads in (1, 2, 7):
        assert list(smfscan.scan(paths, threads=threads)) == want, threads
    assert list(smfscan.scan(paths)) == want


def test_scan_of_the_corpus():
    corpus = str(require_corpus())
    want = summaries_by_command_line([corpus])
    assert len(want) > 100
    assert list(smfscan.scan(corpus)) == want
    assert list(smfscan.scan([corpus], threads=1)) == want


def test_one_path_or_an_iterable(tree):
    want = summaries_by_command_line([str(DEMO)])
    for paths in (str(DEMO), DEMO, [DEMO], (DEMO,), iter([str(DEMO)]), {str(DEMO): 1}):
        assert list(smfscan.scan(paths)) == want, paths
    assert list(smfscan.scan([])) == []


def test_paths_are_read_as_the_iteration_goes():
    # An endless supply of paths: the first summaries come, and only a window
    # of paths has been taken from it.
    taken = 0

    def endless():
        nonlocal taken
        while True:
            taken += 1
            if taken > 10_000:
                raise AssertionError("the scan takes paths far ahead of its summaries")
            yield DEMO

    it = smfscan.scan(endless(), threads=2)
    first = list(itertools.islice(it, 5))
    assert len(first) == 5 and all(s["status"] == 0 for s in first)
    assert taken < 100


def test_an_error_in_the_paths_comes_in_its_place():
    # The summaries of the paths before it, then the error, then the end.
    it = smfscan.scan([DEMO, DEMO, 5, DEMO], threads=3)
    assert next(it)["file"] == str(DEMO)
    assert next(it)["file"] == str(DEMO)
    with pytest.raises(TypeError, match="str or an os.PathLike"):
        next(it)
    assert list(it) == []

    def failing():
        yield DEMO
        raise RuntimeError("the paths ran dry")

    it = smfscan.scan(failing())
    assert next(it)["status"] == 0
    with pytest.raises(RuntimeError, match="ran dry"):
        next(it)
    assert list(it) == []


def test_an_iterator_left_behind_stops_its_threads():
    corpus = require_corpus()
    it = smfscan.scan([corpus] * 4, threads=4)
    next(it)
    start = time.monotonic()
    del it
    # Each thread ends after the file it reads; the corpus has no file that
    # takes near a second.
    assert time.monotonic() - start < 5
