"""The README's Python recipes, taken from the README itself: every Python
block of its section "In Python" up to "More files than one machine reads"
(whose Dask recipe test_dask.py runs), run as it stands in a folder where
song.mid is the demo, songs/ holds the demo and the table fixture and
extra/one.mid is the demo again; what each prints must be the block of
output that follows it in the README."""

import importlib.util
import os
import re
import shutil
import subprocess
import sys

import pytest

from conftest import ROOT

START = "## In Python\n"
END = "### More files than one machine reads\n"


def recipes():
    """(the code, the output the README shows for it), in order."""
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    section = readme[readme.index(START) : readme.index(END)]
    blocks = re.findall(r"^```(\w*)\n(.*?)^```\n", section, re.S | re.M)
    found = []
    for (language, code), following in zip(blocks, blocks[1:] + [("", None)]):
        if language != "python":
            continue
        assert following[0] == "" and following[1] is not None, f"no output shown after:\n{code}"
        found.append((code, following[1]))
    return found


RECIPES = recipes()


@pytest.fixture
def songs(tmp_path):
    demo = ROOT / "examples" / "demo.mid"
    shutil.copy(demo, tmp_path / "song.mid")
    (tmp_path / "songs").mkdir()
    shutil.copy(demo, tmp_path / "songs" / "demo.mid")
    shutil.copy(ROOT / "tests" / "fixtures" / "tables.mid", tmp_path / "songs" / "tables.mid")
    (tmp_path / "extra").mkdir()
    shutil.copy(demo, tmp_path / "extra" / "one.mid")
    return tmp_path


def test_the_section_has_its_recipes():
    assert len(RECIPES) >= 4


@pytest.mark.parametrize("code, output", RECIPES, ids=[f"recipe {i + 1}" for i in range(len(RECIPES))])
def test_a_recipe_prints_what_the_readme_shows(code, output, songs):
    for module in re.findall(r"^import (\w+)", code, re.M):
        if importlib.util.find_spec(module) is None:
            pytest.skip(f"the recipe needs {module}, which is not installed")
    done = subprocess.run(
        [sys.executable, "-c", code],
        cwd=songs,
        env=os.environ.copy(),
        stdin=subprocess.DEVNULL,
        capture_output=True,
        text=True,
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout == output
