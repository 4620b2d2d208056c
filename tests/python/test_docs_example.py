"""docs/python.md held to what it shows: the example script on the page is
docs/python_example.py, what the page says it prints is what it prints, the
figure is written, and every interactive line of the page gives the output
the page gives it. The page cannot go stale without one of these failing."""

import doctest
import os
import re
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import chiasm

pytest.importorskip("pandas")
image = pytest.importorskip("matplotlib.image")

DOCS = Path(__file__).resolve().parents[2] / "docs"
PAGE = DOCS / "python.md"
SCRIPT = DOCS / "python_example.py"

# The script's figure: figsize (7.5, 4) at 100 dpi, height by width.
FIGURE_PIXELS = (400, 750)


def block_after(marker: str) -> str:
    """The fenced block that follows the page's <!-- marker --> line, with
    its final line end."""
    text = PAGE.read_text(encoding="utf-8")
    at = text.find(f"<!-- {marker} -->\n")
    assert at >= 0, f"docs/python.md has no <!-- {marker} --> line"
    block = re.compile(r"```[a-z]*\n(.*?)^```$", re.DOTALL | re.MULTILINE)
    found = block.search(text, at)
    assert found, f"no fenced block after <!-- {marker} -->"
    return found.group(1)


def test_the_page_shows_the_script_as_it_is():
    assert block_after("docs/python_example.py") == SCRIPT.read_text(encoding="utf-8")


def test_the_script_prints_what_the_page_shows_and_draws_its_figure(tmp_path):
    figure = tmp_path / "candidates.png"
    # The package this test imports, wherever PYTHONPATH named it from, and
    # matplotlib's caches in the test's own folder, not the user's.
    package = str(Path(chiasm.__file__).resolve().parents[1])
    search = os.pathsep.join(filter(None, [package, os.environ.get("PYTHONPATH")]))
    env = dict(os.environ, PYTHONPATH=search, MPLCONFIGDIR=str(tmp_path / "matplotlib"))
    run = subprocess.run([sys.executable, str(SCRIPT), str(figure)], cwd=tmp_path, env=env,
                         capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    assert run.stdout == block_after("printed by docs/python_example.py")
    assert figure.read_bytes().startswith(b"\x89PNG\r\n\x1a\n")
    assert image.imread(figure).shape[:2] == FIGURE_PIXELS


def test_the_pages_interactive_lines_give_what_it_shows():
    text = PAGE.read_text(encoding="utf-8")
    # A block may stand indented in a list item.
    blocks = re.findall(r"^( *)```pycon\n(.*?)^\1```$", text, re.DOTALL | re.MULTILINE)
    assert blocks, "docs/python.md has no ```pycon block"
    assert len(blocks) == text.count("```pycon"), "a ```pycon block that is not read"
    sessions = [textwrap.dedent(session) for _, session in blocks]
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    names = {}  # one namespace, as in one notebook: a block may use an earlier one's names
    for number, session in enumerate(sessions, 1):
        test = parser.get_doctest(session, names, f"pycon block {number}", str(PAGE), 0)
        runner.run(test, clear_globs=False)
        names = test.globs  # the test ran on a copy of the names
    outcome = runner.summarize(verbose=False)
    assert outcome.failed == 0, "docs/python.md: see the doctest report above"
