"""smfscan: the reader of Standard MIDI Files from Python.

The same reader as the command line smfscan, built from the same sources:
every call gives what the command line gives for the same file, byte for byte
or key for key, and a damaged file never raises (its listing, records and
summary say what is wrong, as the command line's do).

    import smfscan
    smfscan.summary("song.mid")               # the dict of `smfscan /i song.mid`
    smfscan.listing("song.mid", utf8=True)    # the text of `smfscan /u song.mid`
    smfscan.records("song.mid")               # the dicts of `smfscan /j song.mid`
    for s in smfscan.scan(["songs/"]):        # `smfscan /i songs/`, a dict a file
        print(s["file"], s["notes"])

The calls
---------
listing(src, *, total=False, utf8=False, seconds=False, bars=False)
    The listing: bytes in code page 932, as `smfscan song.mid` writes it, or
    with utf8=True a str, as `smfscan /u song.mid` writes it. total, seconds
    and bars are the switches /t, /s and /b.
records(src)
    The listing as data: a list of dicts, each equal to json.loads of a line
    of `smfscan /j song.mid`.
summary(src)
    The summary: a dict equal to json.loads of the line of
    `smfscan /i song.mid`.
scan(paths, *, threads=None)
    An iterator of summaries over files and folders, as `smfscan /i PATH...`
    gives them: folders walked for their MIDI files, in the same order, read
    on `threads` threads (by default as many as the CPUs this process may
    use), a few files ahead of the summary taken.

What a call reads
-----------------
src is a path (str, or an os.PathLike whose path is str or bytes), or the
file's bytes (bytes, bytearray, or a C-contiguous memoryview). The bytes of a
bytes object are read where they are; those of a bytearray or memoryview
are copied first, since they could change during the reading.

For bytes, the name line of the listing and of the records reads
`filename=<bytes>`, and the summary's "file" is "<bytes>"; the summary's
"size" is the number of bytes, as /i gives it for a file of those bytes.
Everything else equals the views of a file holding those bytes. A path is
shown as given, in the system's bytes (os.fsencode).

Every call releases the GIL while it reads, so that Python threads read in
parallel; records() takes it back for each block of records it makes.

Errors
------
A path that cannot be opened raises OSError: FileNotFoundError when nothing
is there, PermissionError, and IsADirectoryError for a folder (scan() is the
call for folders). Arguments of the wrong type raise TypeError (a bool
option that is not a bool, a src of another type); a path holding a NUL
character, a memoryview that is not C-contiguous, or a threads count below
1 raise ValueError. A file that is damaged, cut short, or no MIDI file at
all never raises: its status is 1 or 0 and its failure and warnings say
why, as on the command line.

scan() gives each path that cannot be read its own summary, with status 1
and "smfscan:can't open", as /i does, and goes on; a path of a wrong type in
the list raises TypeError in its place, after the summaries of the paths
before it, and ends the iteration.
"""

import errno as _errno
import numbers as _numbers
import os as _os
import stat as _stat

from smfscan import _smfscan

__all__ = ["listing", "records", "summary", "scan", "BYTES_NAME"]

__version__ = _smfscan.__version__

#: The name that the views show for bytes: "filename=<bytes>".
BYTES_NAME = _smfscan.BYTES_NAME
_CANT_OPEN = "smfscan:can't open"


def _source(src, call):
    """(path, data, given): the system's bytes of a path, or the file's bytes."""
    if isinstance(src, bytes):
        return None, src, None
    if isinstance(src, (bytearray, memoryview)):
        if isinstance(src, memoryview) and not src.c_contiguous:
            raise ValueError(f"smfscan.{call}: the memoryview is not C-contiguous (copy it with bytes() first)")
        return None, src, None
    if isinstance(src, str) or hasattr(type(src), "__fspath__"):
        given = _os.fspath(src)
        path = _os.fsencode(given)
        if b"\0" in path:
            raise ValueError(f"smfscan.{call}: the path holds a NUL character: {given!r}")
        # Before the reading: a folder is no file, and nothing there is
        # FileNotFoundError.
        st = _os.stat(given)
        if _stat.S_ISDIR(st.st_mode):
            raise IsADirectoryError(_errno.EISDIR, _os.strerror(_errno.EISDIR), given)
        return path, None, given
    raise TypeError(
        f"smfscan.{call}: src must be a path (str or os.PathLike) or the file's bytes "
        f"(bytes, bytearray, memoryview), not {type(src).__name__}"
    )


def _cannot_open(given):
    """Raises the system's reason why the reader could not open a path."""
    # O_NONBLOCK: a named pipe must not hold the question up.
    fd = _os.open(given, _os.O_RDONLY | _os.O_NONBLOCK | getattr(_os, "O_CLOEXEC", 0))
    _os.close(fd)
    # It opens now: it changed since the reader tried.
    raise OSError(f"{_CANT_OPEN}: {given!r}")


def _flag(value, name, call):
    if type(value) is not bool:
        raise TypeError(f"smfscan.{call}: {name} must be True or False, not {value!r}")
    return value


def listing(src, *, total=False, utf8=False, seconds=False, bars=False):
    """The listing of a file, byte for byte the command line's.

    Returns bytes in code page 932, as `smfscan [/t] [/s] [/b] FILE` writes
    them, or with utf8=True a str, as `smfscan [/t] /u [/s] [/b] FILE` writes
    it (decoded from UTF-8 with "surrogateescape", so that a path's bytes
    that are no UTF-8 come out as os.fsdecode gives them). Lines end in "\\n".

    src: a path (str, os.PathLike) or the file's bytes (bytes, bytearray,
    memoryview); the first line is "filename=" and the path as given, or
    "filename=<bytes>".
    total: the time column shows the running total of each track (/t)
    instead of delta times (/d).
    utf8: the listing in UTF-8 (/u), the file's texts converted.
    seconds: a minutes:seconds column (/s).
    bars: a bar:beat:tick column (/b).

    Raises OSError when the path cannot be opened, TypeError or ValueError
    for bad arguments; never for a damaged file, whose listing shows where it
    went wrong and ends with the command line's failure message, if any.
    """
    for value, name in ((total, "total"), (utf8, "utf8"), (seconds, "seconds"), (bars, "bars")):
        _flag(value, name, "listing")
    path, data, given = _source(src, "listing")
    out = _smfscan.listing(path, data, total, utf8, seconds, bars)
    if path is not None and out == b"filename=" + path + b"\n" + _CANT_OPEN.encode() + b"\n":
        _cannot_open(given)
    if utf8:
        return out.decode("utf-8", "surrogateescape")
    return out


def records(src):
    """The listing as data: the records of `smfscan /j FILE`, as dicts.

    One dict per line of the UTF-8 listing with both time columns, each
    equal to json.loads of the command line's line: "n", "offset", "bytes"
    (the input bytes the line owns, in hexadecimal), "kind", "track",
    "channel", "delta", "tick", "ms", "bar", "text", and the fields of its
    kind, and "faults" on a record a fault belongs to; then the bytes the
    listing did not read, and a last record of kind "exit" with the exit
    status ("exit") and the file's size. See the README's
    "The listing as data" for every key.

    src: a path or the file's bytes, as for listing().
    Raises OSError when the path cannot be opened, TypeError or ValueError
    for bad arguments; never for a damaged file.
    """
    path, data, given = _source(src, "records")
    out = _smfscan.records(path, data)
    if path is not None and len(out) == 3 and out[1]["kind"] == "failure" and out[1]["text"] == _CANT_OPEN:
        _cannot_open(given)
    return out


def summary(src):
    """The summary of a file: the dict of `smfscan /i FILE`.

    Keys, in this order: file, status, failure, size, container, format,
    tracks, tracks_read, division, smpte, events, notes, channels, programs,
    drums, tempos, bpm, time_signatures, key_signatures, ticks, ms, names,
    texts, lyrics, sysex, warnings. See the README's "Summaries of many files
    and folders" for what each holds.

    src: a path or the file's bytes, as for listing(); for bytes, "file" is
    "<bytes>" and "size" their number.
    Raises OSError when the path cannot be opened, TypeError or ValueError
    for bad arguments; never for a damaged file, whose status, failure and
    warnings say what is wrong.
    """
    path, data, given = _source(src, "summary")
    out = _smfscan.summary(path, data)
    if path is not None and out["failure"] == _CANT_OPEN:
        _cannot_open(given)
    return out


def _scan_path(item):
    """The system's bytes of one path of scan()."""
    if isinstance(item, (bytes, bytearray, memoryview)):
        raise TypeError(
            "smfscan.scan: a path is a str or an os.PathLike (bytes are never a path here, "
            f"as they are the file's bytes elsewhere): {item!r:.60}"
        )
    if not isinstance(item, str) and not hasattr(type(item), "__fspath__"):
        raise TypeError(f"smfscan.scan: a path must be a str or an os.PathLike, not {type(item).__name__}")
    given = _os.fspath(item)
    path = _os.fsencode(given)
    if b"\0" in path:
        raise ValueError(f"smfscan.scan: the path holds a NUL character: {given!r}")
    return path


def scan(paths, *, threads=None):
    """Summaries of files and folders, as `smfscan /i PATH...` gives them.

    Returns an iterator of dicts, one per file, each equal to json.loads of
    the line /i writes for it, in the same order: each path in the order
    given, a folder walked through all its subfolders for the files whose
    names end in .mid, .midi, .kar, .rmi or .smf (any case), sorted bytewise
    by path, a symbolic link to a folder met on the walk not followed. A path
    that cannot be read gives a summary with status 1 and "smfscan:can't
    open", and the scan goes on.

    paths: one path (str, os.PathLike) or an iterable of them, which is read
    as the iteration goes: a generator of millions of paths is never held
    whole, and only a few files per thread are read ahead of the summary
    taken (a folder is walked whole first, as its files are sorted).
    threads: how many threads read files, 1 or more; by default the CPUs
    this process may use (its CPU affinity). The GIL is released while they
    read and while the iterator waits for them.

    Raises TypeError or ValueError for a bad argument; a bad path inside
    `paths`, or an error raised by the iterable, is raised in its place,
    after the summaries of the paths before it, and ends the iteration.
    """
    if threads is None:
        threads = min(_smfscan.usable_cpus(), 1024)
    elif isinstance(threads, bool) or not isinstance(threads, _numbers.Integral):
        raise TypeError(f"smfscan.scan: threads must be an int or None, not {type(threads).__name__}")
    threads = int(threads)
    if not 1 <= threads <= 1024:
        raise ValueError(f"smfscan.scan: threads must be from 1 to 1024, not {threads}")
    if isinstance(paths, (bytes, bytearray, memoryview)):
        raise TypeError("smfscan.scan: paths must be a path or an iterable of paths, not bytes")
    if isinstance(paths, str) or hasattr(type(paths), "__fspath__"):
        paths = (paths,)
    try:
        items = iter(paths)
    except TypeError:
        raise TypeError(
            f"smfscan.scan: paths must be a path or an iterable of paths, not {type(paths).__name__}"
        ) from None
    return _smfscan.Scan(items, threads, _scan_path)
