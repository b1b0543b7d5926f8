#!/usr/bin/env python3
"""tools/check-doc-paths.py on small trees made for each case: the stale
names it must find, with their document and line, and the names it must
let pass."""
import unittest
from pathlib import Path

from git_tree import run_on_tree

CHECK = Path(__file__).resolve().parents[2] / "tools" / "check-doc-paths.py"

# A tree as small as the cases need: a source, a script, a picture in docs/.
TREE = {
    "devices/sound/sound.cpp": "",
    "devices/sdl/sdl_keys.cpp": "",
    "tools/check.sh": "",
    "docs/title.png": "",
    "docs/game-4x3.png": "",
    "docs/faithfulness.md": "Nothing named.\n",
}

CASES = [
    # (what, the documents, the lines the output must hold, or None for a pass)
    ("paths, folders, bare names and globs that are there", {
        "README.md": "Run `tools/check.sh build`; `devices/sound/` and `sound.cpp` hold it,\n"
                     "the keys are `sdl_keys.cpp`, the pictures `docs/*-4x3.png` and [one](docs/title.png).\n",
        "docs/faithfulness.md": "Back to [the README](../README.md), the [title](title.png).\n",
    }, None),
    ("a moved source, named in a code span", {"README.md": "The sound is `devices/sound/speaker.cpp`.\n"},
     ["README.md:1: `devices/sound/speaker.cpp` is not in the tree"]),
    ("a stale link and a stale bare name, on their own lines",
     {"HACKING.md": "Intro.\n\nSee [the format](docs/replay-format.md).\nKeys: `sdl_key_map.cpp`.\n"},
     ["HACKING.md:3: `docs/replay-format.md` is not in the tree",
      "HACKING.md:4: `sdl_key_map.cpp` is not in the tree", "2 paths"]),
    ("a stale link in docs/, relative to its folder", {"docs/faithfulness.md": "See [it](replay-format.md).\n"},
     ["docs/faithfulness.md:1: `replay-format.md` is not in the tree"]),
    ("a code span broken over two lines, on the missing word's own line",
     {"README.md": "One\ntwo `tools/\nmissing.sh` three\n"}, ["README.md:3: `missing.sh` is not in the tree"]),
    ("a glob that matches nothing", {"README.md": "Shots: `docs/*-16x9.png`.\n"},
     ["README.md:1: `docs/*-16x9.png` is not in the tree"]),
    ("what is not a path of the tree", {"README.md":
     "`https://example.org/a/b.js`, [site](https://example.org/x.md), [top](#keys), `/proc/PID/fd`,\n"
     "`~/.config/plinkvort/`, `build/plinkvort-headless`, `build-web/page/`, `@generated/key_table`,\n"
     "`tests/web/node_modules/.bin/eslint`, `share/metainfo/`, `--wav`, `FILE.png`,\n"
     "`tests/e2e/journeys/NAME.script`, `plinkvort.js`, `GameState`, `game.left_key`, `a header's .cpp`,\n"
     "`plinkvort-headless --trace t.trace SCRIPT >> log.txt`.\n"}, None),
    ("a document's own examples", {"README.md": "<!-- example paths: my/run.script -->\nWrite `my/run.script`.\n"},
     None),
    ("an example listed in one document excuses it only there", {
        "README.md": "<!-- example paths: my/run.script -->\n",
        "HACKING.md": "\nWrite `my/run.script`.\n",
    }, ["HACKING.md:2: `my/run.script` is not in the tree"]),
]


def check(documents):
    """Runs the check on a git tree of TREE and `documents` (path -> text): (status, output)."""
    return run_on_tree(CHECK, {**TREE, **documents})


class CheckDocPaths(unittest.TestCase):
    def test_cases(self):
        for what, documents, expected in CASES:
            with self.subTest(what):
                status, output = check(documents)
                if expected is None:
                    self.assertEqual((status, output), (0, ""))
                else:
                    self.assertEqual(status, 1, output)
                    for line in expected:
                        self.assertIn(line, output)


if __name__ == "__main__":
    unittest.main()
