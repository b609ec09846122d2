# Types of the smfscan package: what each call takes and gives.
import os
from typing import Any, Iterable, Iterator, Literal, TypedDict, overload

__all__ = ["listing", "records", "summary", "scan", "BYTES_NAME"]
__version__: str
BYTES_NAME: str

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
    },
)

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
def scan(paths: ScanPath | Iterable[ScanPath], *, threads: int | None = None) -> Iterator[Summary]: ...
