"""Speed of the Python module, each figure a ratio taken within a round, the
median of the rounds shown (the machine's drift between rounds stays out):

  1. smfscan.scan() over the corpus against `smfscan /i` over it, on as many
     threads (all the CPUs of the process, and one), the command line timed
     as a whole process, the scan in this process (asked: within 1.25x);
  2. the GIL given up: two Python threads doing the same work side by side
     against one thread doing both in turn, for summary() of every file and
     for scan() on one thread (asked: below 0.7x; 0.5x is perfect);
  3. notes: python3-mido reading every corpus file and pairing its notes,
     the peer code below, against smfscan.notes() of every file (asked:
     100x faster), both on one CPU; smfscan.events() of the 30 MiB mix on
     one CPU (asked: 100 MB/s of input), beside notes() of the mix and
     `smfscan /s /b mix.mid` to /dev/null (the listing the tables are cut
     from); listing() of the mix against `smfscan mix.mid` to /dev/null
     and to a file.

Usage (bench/python.sh builds everything and runs it):
  PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_bench.py \\
      --smfscan BUILD/smfscan --corpus CORPUS [--mix MIX.mid] [--rounds 7]
"""

import argparse
import collections
import os
import statistics
import subprocess
import sys
import threading
import time

import smfscan


def timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def process(args, cpus=None, to=None):
    """The time of a whole process, its output to /dev/null or to a new
    file `to`."""
    if cpus is not None:
        args = ["taskset", "-c", ",".join(map(str, cpus)), *args]
    with open(to or os.devnull, "wb") as out:
        start = time.perf_counter()
        subprocess.run(args, stdout=out, check=False)
        elapsed = time.perf_counter() - start
    if to:
        os.remove(to)
    return elapsed


class Affinity:
    """This process on the given CPUs for the block, as the command line is."""

    def __init__(self, cpus):
        self.cpus = set(cpus)

    def __enter__(self):
        self.before = os.sched_getaffinity(0)
        os.sched_setaffinity(0, self.cpus)

    def __exit__(self, *exc):
        os.sched_setaffinity(0, self.before)


def side_by_side(work, n=2):
    """The time of n threads each doing work() at once."""
    threads = [threading.Thread(target=work) for _ in range(n)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return time.perf_counter() - start


def in_turn(work, n=2):
    return timed(lambda: [work() for _ in range(n)])


def median_row(name, rounds):
    """A line of the table: the median of each column over the rounds."""
    columns = list(zip(*rounds))
    cells = [f"{statistics.median(c):.3f}" for c in columns]
    print(f"| {name} | " + " | ".join(cells) + " |")


# --- the peer: python3-mido, with its notes paired in Python ------------------


def mido_notes(paths):
    """Reads each file with mido and pairs its notes as the piano roll does:
    per track, channel and key, a note off (or a note on of velocity 0) ends
    the earliest note still sounding there, first in first out. Returns the
    notes (track, channel, key, start tick, end tick, velocity) and how many
    files mido refused."""
    import mido

    notes, refused = [], 0
    for path in paths:
        try:
            song = mido.MidiFile(path, clip=True)
        except Exception:  # what mido refuses: damaged files, non-MIDI files
            refused += 1
            continue
        for number, track in enumerate(song.tracks):
            sounding = collections.defaultdict(collections.deque)
            tick = 0
            for message in track:
                tick += message.time
                if message.type == "note_on" and message.velocity > 0:
                    sounding[message.channel, message.note].append((tick, message.velocity))
                elif message.type in ("note_off", "note_on"):
                    started = sounding.get((message.channel, message.note))
                    if started:
                        start, velocity = started.popleft()
                        notes.append((number, message.channel, message.note, start, tick, velocity))
    return notes, refused


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--smfscan", required=True, help="the smfscan binary of the same build")
    parser.add_argument("--corpus", required=True, help="a folder of MIDI files")
    parser.add_argument("--mix", help="the 30 MiB mix of bench/make_big_smf")
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()

    corpus = args.corpus
    files = [s["file"] for s in smfscan.scan(corpus)]
    size = sum(os.path.getsize(f) for f in files)
    cpus = sorted(os.sched_getaffinity(0))
    print(f"smfscan {smfscan.__version__}, Python {sys.version.split()[0]}, {len(cpus)} CPUs for the process")
    print(f"corpus: {corpus}, {len(files)} files that /i takes, {size / 1e6:.1f} MB")
    print()

    # 1. scan() against /i on as many threads.
    print("1. smfscan.scan() against `smfscan /i` (a whole process) on as many threads")
    print()
    print("| threads | /i, s | scan(), s | scan() / /i |")
    print("|---|---|---|---|")
    for using in (cpus, cpus[:1]):
        rounds = []
        for _ in range(args.rounds):
            cli = process([args.smfscan, "/i", corpus], cpus=using)
            with Affinity(using):
                py = timed(lambda: list(smfscan.scan(corpus, threads=len(using))))
            rounds.append((cli, py, py / cli))
        median_row(str(len(using)), rounds)
    print()

    # 2. Two Python threads against one.
    print("2. Two Python threads doing the same work side by side, against one thread doing both in turn")
    print()
    print("| work | in turn, s | side by side, s | side by side / in turn |")
    print("|---|---|---|---|")
    work = {
        "summary() of every file": lambda: [smfscan.summary(f) for f in files],
        "scan(threads=1) of the corpus": lambda: list(smfscan.scan(corpus, threads=1)),
    }
    work["notes() of every file"] = lambda: [smfscan.notes(f) for f in files]
    if args.mix:
        work["listing() of the mix"] = lambda: smfscan.listing(args.mix)
        work["events() of the mix"] = lambda: smfscan.events(args.mix)
    for name, w in work.items():
        rounds = []
        for _ in range(args.rounds):
            one = in_turn(w)
            two = side_by_side(w)
            rounds.append((one, two, two / one))
        median_row(name, rounds)
    print()

    # 3. Notes and events, on one CPU.
    print("3. Notes and events, on one CPU (the Python process on CPU %d)" % cpus[0])
    print()
    one = cpus[:1]
    try:
        import mido  # noqa: F401
    except ImportError:
        print("python3-mido is not installed: no peer to time (apt-get install python3-mido)")
        mido_available = False
    else:
        mido_available = True
    with Affinity(one):
        ours = [timed(lambda: [smfscan.notes(f) for f in files]) for _ in range(args.rounds)]
        count = sum(len(smfscan.notes(f)) for f in files)
        if mido_available:
            peer = []
            for _ in range(min(args.rounds, 3)):
                result = []
                peer.append(timed(lambda: result.append(mido_notes(files))))
            notes, refused = result[0]
            print(f"- python3-mido {mido.__version__} and its notes paired in Python: {statistics.median(peer):.2f} s "
                  f"for {len(files)} files ({len(notes)} notes; {refused} files refused)")
        print(f"- smfscan.notes() of every file: {statistics.median(ours):.3f} s ({count} notes)", end="")
        if mido_available:
            print(f", {statistics.median(peer) / statistics.median(ours):.0f}x faster (asked: 100x)")
        else:
            print()
    if args.mix:
        # Each call in a run of rounds of its own: an array of hundreds of
        # megabytes is fresh memory, which the system gives quickly when it
        # has just taken back as much, and slowly when it must first gather
        # free memory into huge pages (the first call, or calls that make
        # arrays of other sizes in turn). The first round of each run shows
        # the latter.
        mix_size = os.path.getsize(args.mix)
        runs = {}
        with Affinity(one):
            runs["cli"] = [process([args.smfscan, "/s", "/b", args.mix], cpus=one) for _ in range(args.rounds)]
            for name, call in (("events", smfscan.events), ("notes", smfscan.notes)):
                runs[name] = []
                for _ in range(args.rounds):
                    runs[name].append(timed(lambda: call(args.mix)))
        cli, events, notes = (statistics.median(runs[k]) for k in ("cli", "events", "notes"))
        print()
        print("| the mix, one CPU | `smfscan /s /b mix.mid` to /dev/null | events() | notes() "
              "| events(), MB/s of input (asked: 100) | events() / the listing |")
        print("|---|---|---|---|---|---|")
        print(f"| {mix_size / 2**20:.0f} MiB, median | {cli:.3f} s | {events:.3f} s | {notes:.3f} s "
              f"| {mix_size / 1e6 / events:.0f} | {events / cli:.1f} |")
        print(f"| the first round | {runs['cli'][0]:.3f} s | {runs['events'][0]:.3f} s | {runs['notes'][0]:.3f} s "
              f"| {mix_size / 1e6 / runs['events'][0]:.0f} | |")
        # The listing of the mix is 400 MB: to /dev/null the command line
        # writes nothing, to a new file it fills the page cache as listing()
        # fills its bytes.
        listed = args.mix + ".listing"
        rounds = []
        for _ in range(args.rounds):
            null = process([args.smfscan, args.mix])
            file = process([args.smfscan, args.mix], to=listed)
            py = timed(lambda: smfscan.listing(args.mix))
            rounds.append((null, file, py, py / null, py / file))
        print()
        print("| the mix | `smfscan mix.mid` to /dev/null, s | to a new file, s | listing(), s "
              "| listing() / to /dev/null | listing() / to a file |")
        print("|---|---|---|---|---|---|")
        median_row(f"{mix_size / 2**20:.0f} MiB", rounds)


if __name__ == "__main__":
    main()
