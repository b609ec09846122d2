"""smfscan: the reader of Standard MIDI Files from Python.

The same reader as the command line smfscan, built from the same sources:
every call gives what the command line gives for the same file, byte for byte
or key for key, and a damaged file never raises (its listing, records,
summary and faults say what is wrong, as the command line's do).

    import smfscan
    smfscan.summary("song.mid")               # the dict of `smfscan /i song.mid`
    smfscan.faults("song.mid")                # the lines of `smfscan /v song.mid`, as dicts
    smfscan.notes("song.mid")                 # the notes of `smfscan /n song.mid`, a NumPy array
    smfscan.events("song.mid")                # the events of `smfscan /j song.mid`, a NumPy array
    smfscan.listing("song.mid", utf8=True)    # the text of `smfscan /u song.mid`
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
faults(src)
    The faults of `smfscan /v song.mid`, in the order of its lines: a list
    of dicts with "offset", "level", "code" and "message".
notes_list(src)
    The notes of `smfscan /n song.mid`: a list of dicts, each equal to
    json.loads of a line.
notes(src)
    The same notes as a NumPy structured array, a row per note (NOTE_DTYPE).
events(src)
    The event records of `smfscan /j song.mid` (those with a delta time) as
    a NumPy structured array, a row per event (EVENT_DTYPE).
scan(paths, *, threads=None)
    An iterator of summaries over files and folders, as `smfscan /i PATH...`
    gives them: folders walked for their MIDI files, in the same order, read
    on `threads` threads (by default as many as the CPUs this process may
    use), a few files ahead of the summary taken.

The arrays
----------
notes() and events() return arrays of their own memory: a row never points
into the src bytes or any buffer of the reader, so an array stays valid
when everything else is gone. Integer columns give -1 where the command
line's JSON has null; float columns (seconds) NaN where the /s column shows
no time (an SMPTE rate that does not exist, division 0, negative ticks).

notes(): track, channel, key, velocity (int), off_velocity (-1: no note-off
ended the note), start, end, duration (ticks), start_s, end_s (float
seconds: start_ms and end_ms of /n over 1000), on, off (the "n" of the
note-on's and the note-off's records in records(); off -1 for none), flags
(a bit per flag of /n: NOTE_OVERLAP, NOTE_UNTERMINATED, NOTE_ZERO_LENGTH).

events(): offset (the record's first byte in the file), size (the bytes the
record owns, with those of the "more" records that carry a long record's
rest: src[offset:offset + size] is the event), track, channel (-1 none),
kind (KIND_NOTE ... KIND_OTHER, KIND_NAMES[kind] is the record's "kind"),
status (the status byte read, or the one in effect under running status;
-1 for none, as for a data byte where no running status holds), data1,
data2 (a channel message's data bytes, a repeated F5's and a stray data
byte's in data1, and a meta event's type in data1; -1 where absent or past
the record's bytes), delta, tick (ticks), seconds (the record's "ms" over
1000, NaN where it is null).

The constants
-------------
KIND_NAMES is the tuple of the event kinds' names, in the order of their
numbers (the reader's own table); KIND_NOTE, KIND_CONTROLLER, KIND_PROGRAM,
KIND_PRESSURE_BEND, KIND_META, KIND_SYSEX, KIND_SYSTEM and KIND_OTHER are
their numbers. NOTE_FLAGS maps each flag's name in /n to its bit, in the
order /n writes them; NOTE_OVERLAP (a note begun on a key already sounding),
NOTE_UNTERMINATED (no note-off ended it: it ends where its track's events
end) and NOTE_ZERO_LENGTH (it ends at its start) are the bits.
NOTE_DTYPE and EVENT_DTYPE are the arrays' dtypes. BYTES_NAME is the name
the views show for bytes.

What a call reads
-----------------
src is a path (str, or an os.PathLike whose path is str or bytes), or the
file's bytes (bytes, bytearray, or a C-contiguous memoryview). The bytes of a
bytes object are read where they are; those of a bytearray or memoryview
are copied first, since they could change during the reading.

For bytes, the name line of the listing and of the records reads
`filename=<bytes>`, and the "file" of the summary and of the notes is
"<bytes>"; the summary's "size" is the number of bytes, as /i gives it for
a file of those bytes. Everything else equals the views of a file holding
those bytes. A path is shown as given, in the system's bytes (os.fsencode).

Every call releases the GIL while it reads, so that Python threads read in
parallel; records() and notes_list() take it back for each block of dicts
they make, notes() and events() only to grow their arrays.

Errors
------
A path that cannot be opened raises OSError: FileNotFoundError when nothing
is there, PermissionError, and IsADirectoryError for a folder (scan() is the
call for folders). Arguments of the wrong type raise TypeError (a bool
option that is not a bool, a src of another type); a path holding a NUL
character, a memoryview that is not C-contiguous, or a threads count below
1 raise ValueError. A file that is damaged, cut short, or no MIDI file at
all never raises: its status is 1 or 0 and its failure, warnings and faults
say why, as on the command line; its notes and events are those read before
the reading stopped.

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

__all__ = [
    "listing",
    "records",
    "summary",
    "faults",
    "notes_list",
    "notes",
    "events",
    "scan",
    "BYTES_NAME",
    "NOTE_DTYPE",
    "EVENT_DTYPE",
    "NOTE_FLAGS",
    "KIND_NAMES",
]

__version__ = _smfscan.__version__

#: The name that the views show for bytes: "filename=<bytes>".
BYTES_NAME = _smfscan.BYTES_NAME
_CANT_OPEN = "smfscan:can't open"

#: The dtype of the rows of notes().
NOTE_DTYPE = _smfscan.NOTE_DTYPE
#: The dtype of the rows of events().
EVENT_DTYPE = _smfscan.EVENT_DTYPE

#: Each note flag's name, as /n writes it in "flags", and its bit in the
#: "flags" column of notes(), in the order /n writes them.
NOTE_FLAGS = dict(_smfscan.NOTE_FLAGS)
#: The event kinds' names, as the records' "kind": KIND_NAMES[row["kind"]].
KIND_NAMES = _smfscan.EVENT_KINDS

# NOTE_OVERLAP, NOTE_UNTERMINATED, NOTE_ZERO_LENGTH and KIND_NOTE ...
# KIND_OTHER, from the reader's own tables.
for _name, _bit in NOTE_FLAGS.items():
    globals()["NOTE_" + _name.upper()] = _bit
    __all__.append("NOTE_" + _name.upper())
for _number, _name in enumerate(KIND_NAMES):
    globals()["KIND_" + _name.upper()] = _number
    __all__.append("KIND_" + _name.upper())
del _name, _bit, _number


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

    Keys, in this order: file (then file_hex for a name that is no
    UTF-8), status, failure, size, container, format, tracks, tracks_read,
    division, smpte, events, notes, channels, programs, drums, tempos, bpm,
    time_signatures, key_signatures, ticks, ms, names, texts, lyrics, sysex,
    warnings, end_ticks, end_ms, lowest, highest, polyphony, fps,
    ticks_per_frame, sha256, per_track. See the README's "Summaries of many
    files and folders" for what each holds.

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


def faults(src):
    """The faults of a file, as `smfscan /v FILE` names them.

    Returns a list of dicts, one per line of /v in the same order (that of
    the offsets), each with the fields of its line FILE:OFFSET: LEVEL:
    CODE: MESSAGE: "offset" (int: the byte offset of the record of
    records() the fault belongs to, the file's size for the end of the
    input), "level" ("error" or "warning"), "code" (such as
    "data_byte_high"; see the README's "Checking files" for every code) and
    "message" (str). A clean file gives []. The faults are the reader's own,
    found where its reading meets them, never parsed back from the text of
    /v.

    src: a path or the file's bytes, as for listing().
    Raises OSError when the path cannot be opened, TypeError or ValueError
    for bad arguments; never for a damaged file, whose damage is the faults.
    """
    path, data, given = _source(src, "faults")
    out = _smfscan.faults(path, data)
    if out is None:
        _cannot_open(given)
    return out


def notes_list(src):
    """The notes of a file: the lines of `smfscan /n FILE`, as dicts.

    One dict per note, in the order of their note-ons, each equal to
    json.loads of the command line's line: "file", "track", "channel",
    "key", "name" (the key as the listing names it, "C 4"), "drum" (the drum's
    name on channel 10, else None), "velocity", "off_velocity" (None when no
    note-off ended it), "start", "end", "duration" (ticks), "start_ms",
    "end_ms", "duration_ms" (by the /s rules, None where /s shows none),
    "start_bar" (as /b writes it, or None), "on", "off" (the "n" of the
    records of the note-on and the note-off in records(), "off" None for
    none), "flags" (a list of the names in NOTE_FLAGS). A file without
    notes gives []; one whose reading failed ends with the failure's dict,
    {"file": ..., "failure": ...}, as /n writes it.

    Pairing: within a track, channel and key, a note-off (8n, or 9n with
    velocity 0) ends the oldest note sounding there (first in, first out);
    a note-on on a key already sounding starts another note (overlap); the
    notes still sounding at the end of their track's events end there
    (unterminated).

    src: a path or the file's bytes, as for listing(); for bytes, "file" is
    "<bytes>".
    Raises OSError when the path cannot be opened, TypeError or ValueError
    for bad arguments; never for a damaged file.
    """
    path, data, given = _source(src, "notes_list")
    out = _smfscan.notes_list(path, data)
    if path is not None and len(out) == 1 and "track" not in out[0] and out[0]["failure"] == _CANT_OPEN:
        _cannot_open(given)
    return out


def notes(src):
    """The notes of a file as a NumPy structured array, a row per note.

    The rows are the notes of `smfscan /n FILE` (notes_list()), in the same
    order, filled from the reader's own pairing of the note events, never
    from JSON. Columns (NOTE_DTYPE):

      track, channel, key, velocity    int
      off_velocity                     int, -1 when no note-off ended it
      start, end, duration             int ticks (duration = end - start)
      start_s, end_s                   float64 seconds by the /s rules
                                       (/n's start_ms / 1000), NaN where
                                       /s shows none
      on, off                          int: the "n" of the note-on's and the
                                       note-off's records in records(),
                                       off -1 for none
      flags                            uint8 bits: NOTE_OVERLAP,
                                       NOTE_UNTERMINATED, NOTE_ZERO_LENGTH

    The array owns its memory. A damaged file gives the notes read before
    its reading stopped.

        n = smfscan.notes("song.mid")
        drums = n[n["channel"] == 9]
        longest = n[n["duration"].argmax()]
        stuck = n[(n["flags"] & smfscan.NOTE_UNTERMINATED) != 0]

    src: a path or the file's bytes, as for listing().
    Raises OSError when the path cannot be opened, TypeError or ValueError
    for bad arguments; never for a damaged file.
    """
    path, data, given = _source(src, "notes")
    array, opened = _smfscan.notes(path, data)
    if not opened:
        _cannot_open(given)
    return array


def events(src):
    """The events of a file as a NumPy structured array, a row per event.

    The rows are the event records of `smfscan /j FILE` (those whose
    "delta" is not null: the records of event lines), in the same order,
    filled from the reader's own facts and its cutting of the records,
    never from JSON. Columns (EVENT_DTYPE):

      offset     int: the record's "offset", its first byte in the file
      size       int: the bytes the record owns, with those of the "more"
                 records after it (src[offset:offset + size] is the event)
      track      int: the record's "track"
      channel    int, -1 where the record's is null
      kind       int: KIND_NOTE ... KIND_OTHER, KIND_NAMES[kind] being the
                 record's "kind"
      status     int: the status byte read, or the one in effect under
                 running status (the record's "status" for a channel
                 message); FF for a meta event, F0 or F7 for a system
                 exclusive message; -1 for none (a data byte where no
                 running status holds, the input's end) or where the byte
                 lies past the record's bytes
      data1      int: a channel message's first data byte ("key",
      data2      "controller", "program", ...), its second ("velocity",
                 "value", ...; a bend is data1 + 128 * data2 - 8192);
                 data1 is a meta event's type, a repeated F5's data byte,
                 the stray byte of a running status error; -1 where absent
                 or past the record's bytes
      delta      int ticks
      tick       int: the running total in its track
      seconds    float64: the record's "ms" / 1000, NaN where it is null

    The array owns its memory. A damaged file gives the events read before
    its reading stopped.

        e = smfscan.events("song.mid")
        tempos = e[(e["kind"] == smfscan.KIND_META) & (e["data1"] == 0x51)]
        per_kind = {smfscan.KIND_NAMES[k]: int((e["kind"] == k).sum()) for k in range(len(smfscan.KIND_NAMES))}

    src: a path or the file's bytes, as for listing().
    Raises OSError when the path cannot be opened, TypeError or ValueError
    for bad arguments; never for a damaged file.
    """
    path, data, given = _source(src, "events")
    array, opened = _smfscan.events(path, data)
    if not opened:
        _cannot_open(given)
    return array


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
