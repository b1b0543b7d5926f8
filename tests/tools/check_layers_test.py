#!/usr/bin/env python3
"""tools/check-layers.py on small trees made for each case: the faults it must
find, and the trees it must pass."""
import unittest
from pathlib import Path

from git_tree import run_on_tree

CHECK = Path(__file__).resolve().parents[2] / "tools" / "check-layers.py"


def check(files):
    """Runs the check on a git tree holding `files` (path -> text): (status, output)."""
    return run_on_tree(CHECK, files)


# A host and the web host's bridge, as the tree has them.
HOST = {
    "devices/host.h": "void host_pump();\n",
    "devices/keyboard/keyboard.h": "int read_scan_port();\n",
    "devices/keyboard/keyboard.cpp": '#include "devices/keyboard/keyboard.h"\n#include "devices/host.h"\n'
                                     "int read_scan_port() { host_pump(); return 0; }\n",
    "devices/web/web_host.cpp": '#include "devices/host.h"\n#include "devices/keyboard/keyboard.h"\n'
                                "void host_pump() { read_scan_port(); }\n",
}

CASES = [
    # (what, extra files, a line the output must hold, or None for a pass)
    ("the devices calling up through devices/host.h", {}, None),
    ("a header of one unit declaring what another defines: a circle by calls", {
        "devices/web/web_replay.h": "int web_counts();\nvoid web_replay_open();\n",
        "devices/web/web_replay.cpp": '#include "devices/web/web_replay.h"\n'
                                      "void web_replay_open() { web_counts(); }\n",
        "devices/web/web_main.cpp": '#include "devices/web/web_replay.h"\n'
                                    "int web_counts() { web_replay_open(); return 0; }\n",
    }, "circle: devices/web/web_main -> devices/web/web_replay -> devices/web/web_main"),
    ("one header declaring a function that another unit defines, never called back", {
        "devices/web/web_replay.h": "int web_counts();\nvoid web_replay_open();\n",
        "devices/web/web_replay.cpp": '#include "devices/web/web_replay.h"\nvoid web_replay_open() {}\n',
        "devices/web/web_main.cpp": '#include "devices/web/web_replay.h"\n'
                                    "int web_counts() { web_replay_open(); return 0; }\n",
    }, None),
    ("two units that include each other", {
        "devices/screen/a.h": "void a();\n",
        "devices/screen/a.cpp": '#include "devices/screen/b.h"\nvoid a() { b(); }\n',
        "devices/screen/b.h": "void b();\n",
        "devices/screen/b.cpp": '#include "devices/screen/a.h"\nvoid b() { a(); }\n',
    }, "circle: devices/screen/a -> devices/screen/b -> devices/screen/a"),
    ("the host driver reaching up into a host", {
        "devices/host_driver/host_driver.cpp": '#include "devices/sdl/sdl_host.h"\n',
        "devices/sdl/sdl_host.h": "bool sdl_host_open();\n",
    }, "may not include devices/sdl/sdl_host.h: the host driver includes only the devices and its own folder"),
    ("the game calling the host driver", {
        "game/play_loop.cpp": '#include "devices/host_driver/host_driver.h"\n',
        "devices/host_driver/host_driver.h": "void driver_stop(int status);\n",
    }, "may not include devices/host_driver/host_driver.h: the game never calls a host"),
    ("a host reaching another host", {
        "devices/sdl/sdl_host.cpp": '#include "devices/web/web_host.h"\n',
        "devices/web/web_host.h": "void web_host_open();\n",
    }, "a host includes only the devices, the host driver and its own folder"),
    ("the level files reading the game's table", {
        "levels_file/level_set.cpp": '#include "playfield/level_data.h"\n#include "devices/numeric_types.h"\n',
        "playfield/level_data.h": "extern const short LEVEL_DATA[];\n",
        "devices/numeric_types.h": "using int16 = short;\n",
    }, None),
    ("the level files reaching a host", {
        "levels_file/level_file_read.cpp": '#include "devices/headless/output_file.h"\n',
        "devices/headless/output_file.h": "bool output_open();\n",
    }, "the level files include only the devices, the game folders and their own folder"),
    ("the game reaching up into the level files", {
        "playfield/levels.cpp": '#include "levels_file/level_file.h"\n',
        "levels_file/level_file.h": "bool parse_level_file();\n",
    }, "playfield/levels.cpp: may not include levels_file/level_file.h"),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for what, extra, expected in CASES:
            with self.subTest(what):
                status, output = check({**HOST, **extra})
                if expected is None:
                    self.assertEqual((status, output), (0, ""))
                else:
                    self.assertEqual(status, 1, output)
                    self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
