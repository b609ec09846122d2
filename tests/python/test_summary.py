"""summary() against `smfscan /i FILE`: the same dict, for a path and for
the file's bytes ("file" is then "<bytes>", the size their number)."""

import pytest
import smfscan

from conftest import report, summaries_by_command_line


@pytest.mark.parametrize("inputs_of", ["repository", "corpus"])
def test_summary_is_the_command_lines(inputs, inputs_of):
    paths = inputs(inputs_of)
    mismatches = []
    for path, want in zip(paths, summaries_by_command_line(paths)):
        got = smfscan.summary(path)
        if got != want or list(got) != list(want):
            mismatches.append(path)
        with open(path, "rb") as f:
            from_bytes = smfscan.summary(f.read())
        want["file"] = "<bytes>"
        if from_bytes != want:
            mismatches.append(f"{path} (as bytes)")
    report(mismatches, "summaries")


def test_numbers_are_json_loads_numbers(inputs):
    # bpm holds ints and floats as json.loads reads them: 120, 108.000108.
    (demo,) = inputs("demo")
    bpm = smfscan.summary(demo)["bpm"]
    assert bpm == [120, 108.000108, 120]
    assert [type(b) for b in bpm] == [int, float, int]
