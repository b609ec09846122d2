# Types of the smfscan package: what each call takes and gives.
import os
from typing import Any, Iterable, Iterator, Literal, TypedDict, overload

import numpy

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
    "NOTE_OVERLAP",
    "NOTE_UNTERMINATED",
    "NOTE_ZERO_LENGTH",
    "KIND_NOTE",
    "KIND_CONTROLLER",
    "KIND_PROGRAM",
    "KIND_PRESSURE_BEND",
    "KIND_META",
    "KIND_SYSEX",
    "KIND_SYSTEM",
    "KIND_OTHER",
]
__version__: str
BYTES_NAME: str
NOTE_DTYPE: numpy.dtype[numpy.void]
EVENT_DTYPE: numpy.dtype[numpy.void]
# Each note flag's name in /n and its bit; the bits.
NOTE_FLAGS: dict[str, int]
NOTE_OVERLAP: int
NOTE_UNTERMINATED: int
NOTE_ZERO_LENGTH: int
# The event kinds' names, and their numbers in the "kind" column of events().
KIND_NAMES: tuple[str, ...]
KIND_NOTE: int
KIND_CONTROLLER: int
KIND_PROGRAM: int
KIND_PRESSURE_BEND: int
KIND_META: int
KIND_SYSEX: int
KIND_SYSTEM: int
KIND_OTHER: int

# A path, or the file's bytes.
Source = str | os.PathLike[str] | os.PathLike[bytes] | bytes | bytearray | memoryview
# A path of scan(): never bytes, which are a file's bytes elsewhere.
ScanPath = str | os.PathLike[str] | os.PathLike[bytes]

# The summary of a file, as `smfscan /i` writes it, keys in this order.
Summary = TypedDict(
    "Summary",
    {
        "file": str,
        "status": int,
        "failure": str | None,
        "size": int | None,
        "container": Literal["smf", "riff"] | None,
        "format": int | None,
        "tracks": int | None,
        "tracks_read": int | None,
        "division": int | None,
        "smpte": bool | None,
        "events": int,
        "notes": int,
        "channels": list[int],
        "programs": dict[str, list[int]],
        "drums": bool,
        "tempos": int,
        "bpm": list[int | float] | None,
        "time_signatures": list[str],
        "key_signatures": list[str],
        "ticks": int | None,
        "ms": int | None,
        "names": list[str | None],
        "texts": int,
        "lyrics": int,
        "sysex": int,
        "warnings": dict[str, int],
        "end_ticks": int | None,
        "end_ms": int | None,
        "lowest": int | None,
        "highest": int | None,
        "polyphony": int,
        "fps": int | None,
        "ticks_per_frame": int | None,
        "sha256": str | None,
        "per_track": list[dict[str, Any]],
    },
)

# A fault of `smfscan /v`, keys in this order.
Fault = TypedDict("Fault", {"offset": int, "level": Literal["error", "warning"], "code": str, "message": str})

@overload
def listing(
    src: Source, *, total: bool = False, utf8: Literal[False] = False, seconds: bool = False, bars: bool = False
) -> bytes: ...
@overload
def listing(src: Source, *, total: bool = False, utf8: Literal[True], seconds: bool = False, bars: bool = False) -> str: ...
@overload
def listing(src: Source, *, total: bool = False, utf8: bool, seconds: bool = False, bars: bool = False) -> bytes | str: ...
def records(src: Source) -> list[dict[str, Any]]: ...
def summary(src: Source) -> Summary: ...
def faults(src: Source) -> list[Fault]: ...
def notes_list(src: Source) -> list[dict[str, Any]]: ...
# Structured arrays of NOTE_DTYPE and EVENT_DTYPE.
def notes(src: Source) -> numpy.ndarray[Any, numpy.dtype[numpy.void]]: ...
def events(src: Source) -> numpy.ndarray[Any, numpy.dtype[numpy.void]]: ...
def scan(paths: ScanPath | Iterable[ScanPath], *, threads: int | None = None) -> Iterator[Summary]: ...
