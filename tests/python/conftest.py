"""What the module's tests share: the command line they compare with, and the
sets of inputs (the demo, the table fixtures, the fuzz seeds, the regression
inputs, and the shared corpus when it is there).

ctest sets SMFSCAN_BINARY (the smfscan built with the module),
SMFSCAN_SEED_FILES (the tool that writes the fuzz seeds as files),
SMFSCAN_CORPUS_DEFAULT (the configured corpus) and PYTHONPATH (the package
in the build tree). SMFSCAN_CORPUS_DIR in the environment comes before the
configured corpus, as for the other corpus tests.
"""

import concurrent.futures
import json
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
REPOSITORY_SETS = ("demo", "fixtures", "seeds", "regressions")


def binary():
    path = os.environ.get("SMFSCAN_BINARY")
    if not path:
        pytest.fail("SMFSCAN_BINARY is not set: run the tests with ctest, or set it to a built smfscan")
    return path


def corpus_dir():
    return pathlib.Path(
        os.environ.get("SMFSCAN_CORPUS_DIR")
        or os.environ.get("SMFSCAN_CORPUS_DEFAULT")
        or ROOT.parent / "shared" / "corpus"
    )


def require_corpus():
    """The corpus folder, or the test skipped, saying where it looked."""
    folder = corpus_dir()
    if not folder.is_dir():
        pytest.skip(f"no corpus at {folder} (set SMFSCAN_CORPUS_DIR)")
    return folder


def files_under(folder):
    """Every file under a folder, sorted, as absolute paths (str)."""
    return sorted(str(p) for p in pathlib.Path(folder).rglob("*") if p.is_file() and not p.is_symlink())


@pytest.fixture(scope="session")
def seeds_dir(tmp_path_factory):
    tool = os.environ.get("SMFSCAN_SEED_FILES") or str(pathlib.Path(binary()).with_name("seed_files"))
    folder = tmp_path_factory.mktemp("seeds")
    subprocess.run([tool, str(ROOT / "fuzz" / "seeds.hex"), str(folder)], check=True)
    return folder


@pytest.fixture(scope="session")
def inputs(seeds_dir):
    """inputs(name): the files of a set, "repository" for all of the
    repository's, "corpus" for the corpus (skipped without it)."""

    def of(name):
        if name == "corpus":
            return files_under(require_corpus())
        if name == "repository":
            return [f for s in REPOSITORY_SETS for f in of(s)]
        folders = {
            "demo": None,
            "fixtures": ROOT / "tests" / "fixtures",
            "seeds": seeds_dir,
            "regressions": ROOT / "fuzz" / "regressions",
        }
        if name == "demo":
            return [str(ROOT / "examples" / "demo.mid")]
        return files_under(folders[name])

    return of


def run(args):
    """The command line's standard output (bytes) and status."""
    done = subprocess.run([binary(), *args], stdin=subprocess.DEVNULL, capture_output=True)
    return done.stdout, done.returncode


def in_parallel(work, items, jobs=4):
    """work(item) for every item, on a few threads, in order."""
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(work, items))


def json_lines(out):
    return [json.loads(line) for line in out.splitlines()]


def summaries_by_command_line(paths):
    """json.loads of each line of `smfscan /i PATH...`."""
    out, _ = run(["/i", *paths])
    return json_lines(out)


def records_by_command_line(paths, batch=40):
    """For each path in turn, the records of `smfscan /j PATH`: a few paths to
    a process (the records of each file begin with its record 1), one batch
    held at a time, as the records of the corpus are gigabytes of dicts."""
    for i in range(0, len(paths), batch):
        chunk = paths[i : i + batch]
        out, _ = run(["/j", *chunk])
        files = []
        for line in out.splitlines():
            record = json.loads(line)
            if record["n"] == 1:
                files.append([])
            files[-1].append(record)
        del out
        assert len(files) == len(chunk)
        for path in chunk:
            yield path, files.pop(0)


def report(mismatches, what):
    """Fails with the first few of a list of mismatching inputs."""
    if mismatches:
        shown = "\n  ".join(str(m) for m in mismatches[:10])
        pytest.fail(f"{len(mismatches)} {what} differ from the command line's, among them:\n  {shown}")
