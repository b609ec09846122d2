"""The README's recipe for more files than one machine reads, taken from the
README itself (the first Python block of its section), run on a LocalCluster
of two worker processes over the corpus: its DataFrame must equal the one
made from `smfscan /i` on the same files."""

import re

import pytest

from conftest import ROOT, require_corpus, summaries_by_command_line

SECTION = "### More files than one machine reads"


def recipe():
    """The code of the recipe's first Python block."""
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    start = readme.index(SECTION)
    end = readme.find("\n#", start + len(SECTION))
    blocks = re.findall(r"^```python\n(.*?)^```$", readme[start:end], re.M | re.S)
    assert blocks, f"no Python block in the README's section {SECTION!r}"
    return blocks[0]


def test_the_recipe_on_two_worker_processes():
    distributed = pytest.importorskip("distributed", reason="needs python3-distributed")
    pandas = pytest.importorskip("pandas", reason="needs python3-pandas")
    corpus = require_corpus()
    want = summaries_by_command_line([str(corpus)])
    paths = [s["file"] for s in want]

    # Run as a module of its own that no worker can import: the tasks'
    # functions travel to the workers by value, as a script's do.
    namespace = {"__name__": "readme_recipe"}
    exec(compile(recipe(), "README.md: " + SECTION, "exec"), namespace)

    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1", dashboard_address=None
    ) as cluster, distributed.Client(cluster) as client:
        # Small shards, so that both workers take several.
        frame = namespace["summaries"](client, paths, shard_size=50)
        workers = {w for w in client.run(lambda: True)}
    assert len(workers) == 2

    expected = pandas.DataFrame(want)
    assert list(frame.columns) == list(expected.columns)
    pandas.testing.assert_frame_equal(frame, expected, check_exact=True)
