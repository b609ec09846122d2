"""The package as its users see it: help() shows every call, the type stubs
name the calls with the signatures they have, and the package is typed."""

import ast
import inspect
import pathlib
import pydoc

import smfscan

PACKAGE = pathlib.Path(smfscan.__file__).parent
CALLS = [name for name in smfscan.__all__ if callable(getattr(smfscan, name))]


def test_help_shows_every_call():
    manual = pydoc.render_doc(smfscan, renderer=pydoc.plaintext)
    assert CALLS == ["listing", "records", "summary", "faults", "notes_list", "notes", "events", "scan"]
    for name in CALLS:
        call = getattr(smfscan, name)
        assert f"{name}{inspect.signature(call)}" in manual, name
        # Every call's docstring says what it gives and what it raises.
        doc = inspect.getdoc(call)
        assert "smfscan /" in doc or "command line" in doc, name
        assert "Raises" in doc, name


def test_stubs_have_the_calls_signatures():
    stubs = ast.parse((PACKAGE / "__init__.pyi").read_text())
    assigned = {
        t.id: node.value
        for node in stubs.body
        if isinstance(node, ast.Assign)
        for t in node.targets
        if isinstance(t, ast.Name)
    }
    assert ast.literal_eval(assigned["__all__"]) == smfscan.__all__
    # Every constant of the module is declared, and nothing else.
    declared = {node.target.id for node in stubs.body if isinstance(node, ast.AnnAssign)}
    constants = {name for name in smfscan.__all__ if not callable(getattr(smfscan, name))}
    assert declared - {"__version__"} == constants
    functions = {}
    for node in stubs.body:
        if isinstance(node, ast.FunctionDef):
            functions.setdefault(node.name, []).append(node)
    assert sorted(functions) == sorted(CALLS)
    for name, defs in functions.items():
        runtime = inspect.signature(getattr(smfscan, name)).parameters
        for d in defs:  # each overload
            a = d.args
            stub = [(p.arg, inspect.Parameter.POSITIONAL_OR_KEYWORD) for p in a.args]
            stub += [(p.arg, inspect.Parameter.KEYWORD_ONLY) for p in a.kwonlyargs]
            assert stub == [(p.name, p.kind) for p in runtime.values()], name


def test_the_package_is_typed():
    assert (PACKAGE / "py.typed").is_file()
    assert smfscan.__version__.count(".") == 2
    assert smfscan.BYTES_NAME == "<bytes>"
