#!/usr/bin/env python3
"""Checks the include directions between the project's folders.

usage: tools/check-layers.py [REPO]

Layers, from the bottom up:
  devices/<device>/  screen, sound, keyboard, clock, process, picture,
                     host_support: include only devices/ below the hosts
  devices/<host>/    sdl, headless, web: the devices and their own folder
  game folders       the devices the game calls (never a host, nor
                     devices/host.h), their own folder and the game folders
                     below them, in this order from the bottom up:
                       state      the game record and the helpers every folder reads
                       input      key probe, pacing, paddle movement
                       playfield  levels, images, status bar, serve, new game
                       ball       collisions and scoring
                       screens    big text, menus, prompts, attract mode
                       game       start-up, the play loop and the main loop
  programs/          may include everything above; nothing includes it but
                     tests/ and bench/
On top of the folder rules, no two source files may reach each other through
their includes, so no circle can form: a header and its .cpp count as one, and
a header without a .cpp counts as part of each file that includes it.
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
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer(path):
    parts = path.split("/")
    if parts[0] == "devices":
        if len(parts) > 2 and parts[1] in HOSTS:
            return ("host", parts[1])
        return ("device", None)
    if parts[0] in GAME and len(parts) > 1:
        return ("game", parts[0])
    return (parts[0], None)


def why_not(src, dst):
    """Why src may not include dst, or None when it may."""
    (s, s_sub), (d, d_sub) = layer(src), layer(dst)
    if s == "device":
        return None if d == "device" else "a device includes only other devices"
    if s == "host":
        if d == "device" or (d == "host" and d_sub == s_sub):
            return None
        return "a host includes only the devices and its own folder"
    if s == "game":
        if d == "device":
            return "the game never calls a host" if dst == "devices/host.h" else None
        if d == "host":
            return "the game never calls a host"
        if d == "game":
            if GAME.index(d_sub) <= GAME.index(s_sub):
                return None
            below = GAME[:GAME.index(s_sub)]
            reach = ", ".join(f"{g}/" for g in below) if below else "no other game folder"
            return f"{d_sub}/ is above {s_sub}/ in the game's layers ({s_sub}/ may include {reach})"
        return "game code includes only the devices and the game folders"
    if s == "programs":
        return "programs never include tests or benchmarks" if d in ("tests", "bench") else None
    return None  # tests/, bench/ and tools/ may use anything


def unit(path):
    return re.sub(r"\.(h|cpp)$", "", path)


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

    def reached(f, seen):
        # The units f depends on, looking through headers that have no .cpp.
        for d in includes[f]:
            if d in seen:
                continue
            seen.add(d)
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
