#!/usr/bin/env python3
"""Checks the include directions between the project's folders.

usage: tools/check-layers.py [REPO]

Layers, from the bottom up:
  devices/<device>/  screen, sound, keyboard, clock, process, picture,
                     host_support, replay: include only devices/ below the
                     host driver
  devices/host_driver/
                     the one sequence of polls, waits and ends: the devices
                     and its own folder
  devices/<host>/    sdl, headless, web: the devices, the host driver and
                     their own folder
  game folders       the devices the game calls (never a host, nor
                     devices/host.h), their own folder and the game folders
                     below them, in this order from the bottom up:
                       state      the game record and the helpers every folder reads
                       input      key probe, pacing, paddle movement
                       playfield  levels, images, status bar, serve, new game
                       ball       collisions and scoring
                       screens    big text, menus, prompts, attract mode
                       game       start-up, the play loop and the main loop
  levels_file/       level sets as files: the devices the game calls, the game
                     folders and its own folder
  programs/          may include everything above; nothing includes it but
                     tests/ and bench/
On top of the folder rules, no two source files may reach each other, so no
circle can form: a header and its .cpp count as one unit, and a unit depends
on each unit whose header it includes and on each unit that defines a
function declared in a header it includes. So a header that declares what
another unit defines (a call back into the unit that includes it) closes a
circle too. A header without a .cpp counts as part of each file that
includes it. The headers that the programs' chosen host implements for the
layers below (devices/host.h, the host driver's port, the page's bridge) are
left out of that: they are how the devices call up, by design.
Prints nothing and exits 0 when every include keeps the rules; otherwise
exits 1 listing every include that breaks one, and why.
"""
import re
import subprocess
import sys
from pathlib import Path

# The game's folders from the bottom up: each may include only itself and
# the folders before it.
GAME = ["state", "input", "playfield", "ball", "screens", "game"]
HOSTS = {"sdl", "headless", "web"}
LEVEL_FILES = "levels_file"
DRIVER = "host_driver"
# Headers whose functions the host linked into the program defines, for the
# layers below it to call.
INTERFACES = {"devices/host.h", "devices/host_driver/host_port.h", "devices/web/web_page.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer(path):
    parts = path.split("/")
    if parts[0] == "devices":
        if len(parts) > 2 and parts[1] in HOSTS:
            return ("host", parts[1])
        if len(parts) > 2 and parts[1] == DRIVER:
            return ("driver", None)
        return ("device", None)
    if parts[0] in GAME and len(parts) > 1:
        return ("game", parts[0])
    return (parts[0], None)


def why_not(src, dst):
    """Why src may not include dst, or None when it may."""
    (s, s_sub), (d, d_sub) = layer(src), layer(dst)
    if s == "device":
        return None if d == "device" else "a device includes only other devices"
    if s == "driver":
        return None if d in ("device", "driver") else "the host driver includes only the devices and its own folder"
    if s == "host":
        if d in ("device", "driver") or (d == "host" and d_sub == s_sub):
            return None
        return "a host includes only the devices, the host driver and its own folder"
    if s == "game":
        if d == "device":
            return "the game never calls a host" if dst == "devices/host.h" else None
        if d in ("host", "driver"):
            return "the game never calls a host"
        if d == "game":
            if GAME.index(d_sub) <= GAME.index(s_sub):
                return None
            below = GAME[:GAME.index(s_sub)]
            reach = ", ".join(f"{g}/" for g in below) if below else "no other game folder"
            return f"{d_sub}/ is above {s_sub}/ in the game's layers ({s_sub}/ may include {reach})"
        return "game code includes only the devices and the game folders"
    if s == LEVEL_FILES:
        if d == "device":
            return "the level files never call a host" if dst == "devices/host.h" else None
        if d in ("game", LEVEL_FILES):
            return None
        return "the level files include only the devices, the game folders and their own folder"
    if s == "programs":
        return "programs never include tests or benchmarks" if d in ("tests", "bench") else None
    return None  # tests/, bench/ and tools/ may use anything


def unit(path):
    return re.sub(r"\.(h|cpp)$", "", path)


TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|^[ \t]*#[^\n]*(?:\\\n[^\n]*)*"""
                   r'|[A-Za-z_]\w*|::|[{}();=]|\S', re.S | re.M)


def functions(text):
    """The functions a file declares and defines at namespace scope, outside
    any unnamed namespace, and the names it calls inside function bodies:
    ({declared}, {defined}, {called})."""
    declared, defined, called = set(), set(), set()
    tokens = [t for t in TOKEN.findall(text) if not t.startswith(("//", "/*", "#"))]
    for i, t in enumerate(tokens[:-1]):
        if tokens[i + 1] == "(" and re.fullmatch(r"[A-Za-z_]\w*", t):
            called.add((i, t))
    in_body = set()
    # Each open brace: "space" (a named namespace or extern "C" block, looked
    # into), "hidden" (an unnamed namespace) or "body" (anything else).
    stack, statement = [], []
    for i, t in enumerate(tokens):
        if "body" in stack:
            in_body.add(i)
        hidden = "hidden" in stack
        if t == "{":
            if (statement[:1] == ["namespace"] and "(" not in statement) or statement == ["extern", '"C"']:
                stack.append("hidden" if statement == ["namespace"] else "space")
            else:
                if not stack or all(k == "space" for k in stack):
                    name = function_name(statement)
                    if name and not hidden and "static" not in statement:
                        defined.add(name)
                stack.append("body")
            statement = []
        elif t == "}":
            if stack:
                stack.pop()
            statement = []
        elif t == ";":
            if (not stack or all(k == "space" for k in stack)) and not hidden:
                name = function_name(statement)
                if name and "typedef" not in statement and "using" not in statement:
                    declared.add(name)
            statement = []
        elif not stack or all(k == "space" for k in stack):
            statement.append(t)
    return declared, defined, {name for i, name in called if i in in_body}


def function_name(statement):
    """The name of the function a statement declares or defines, if it is one:
    an identifier before the first parenthesis, not after an = sign."""
    if "(" not in statement or "=" in statement[:statement.index("(")]:
        return None
    before = statement[:statement.index("(")]
    if not before or not re.fullmatch(r"[A-Za-z_]\w*", before[-1]) or len(before) < 2:
        return None
    if before[0] in ("struct", "class", "enum", "union", "return", "template") or "operator" in before:
        return None
    if len(before) >= 2 and before[-2] == "::":
        return None
    return before[-1]


def main():
    args = sys.argv[1:]
    if len(args) > 1 or (args and args[0].startswith("-")):
        print(__doc__, file=sys.stdout if args[0] in ("-h", "--help") else sys.stderr)
        return 0 if args[0] in ("-h", "--help") else 2
    repo = Path(args[0] if args else ".")
    files = subprocess.run(["git", "-C", str(repo), "ls-files", "*.h", "*.cpp"], check=True,
                           capture_output=True, text=True).stdout.split()
    known = set(files)
    includes = {f: [d for d in INCLUDE.findall((repo / f).read_text(encoding="utf-8", errors="replace"))
                    if d in known] for f in files}
    faults = [f"{f}: may not include {d}: {why_not(f, d)}" for f in files for d in includes[f] if why_not(f, d)]
    has_source = {unit(f) for f in files if f.endswith(".cpp")}
    # Where each function is defined, among the units that are not tests: a
    # function defined by one unit alone is a call into that unit.
    product = [f for f in files if layer(f)[0] not in ("tests", "bench")]
    parsed = {f: functions((repo / f).read_text(encoding="utf-8", errors="replace")) for f in product}
    definers = {}
    for f in product:
        if f.endswith(".cpp"):
            for name in parsed[f][1]:
                definers.setdefault(name, set()).add(unit(f))

    called = {}
    for f in product:
        called.setdefault(unit(f), set()).update(parsed[f][2])

    def implementers(header, caller):
        # The units that define what `caller` calls of a header's declarations.
        if header in INTERFACES or header not in parsed:
            return set()
        found = set()
        for name in parsed[header][0] & called.get(caller, set()):
            units = definers.get(name, set())
            if len(units) == 1:
                found |= units
        return found

    def reached(f, seen):
        # The units f depends on, looking through headers that have no .cpp.
        for d in includes[f]:
            if d in seen:
                continue
            seen.add(d)
            yield from implementers(d, unit(f))
            if unit(d) in has_source:
                yield unit(d)
            else:
                yield from reached(d, seen)

    graph = {}
    for f in files:
        if layer(f)[0] in ("tests", "bench") or unit(f) not in has_source:
            continue
        graph.setdefault(unit(f), set()).update(u for u in reached(f, set()) if u != unit(f))
    # Circles between units: depth-first search, reporting each back edge's path.
    state, stack = {}, []

    def visit(u):
        state[u] = 1
        stack.append(u)
        for v in sorted(graph.get(u, ())):
            if state.get(v) == 1:
                faults.append("circle: " + " -> ".join(stack[stack.index(v):] + [v]))
            elif v not in state:
                visit(v)
        stack.pop()
        state[u] = 2

    for u in sorted(graph):
        if u not in state:
            visit(u)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
