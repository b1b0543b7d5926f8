#!/usr/bin/env python3
"""Checks the include directions between the project's folders.

usage: tools/check-layers.py [REPO]

Layers, from the bottom up:
  devices/<device>/  screen, sound, keyboard, clock, process, picture,
                     host_support: include only devices/ below the hosts
  devices/<host>/    sdl, headless, web: the devices and their own folder
  game folders       game, playfield, ball, input, screens: the devices the
                     game calls (never a host, nor devices/host.h) and each other
  programs/          may include everything above; nothing includes it but
                     tests/ and bench/
On top of the folder rules, no two source files may reach each other through
their includes, so no circle can form: a header and its .cpp count as one, and
a header without a .cpp counts as part of each file that includes it.
Exits 1 listing every include that breaks a rule.
"""
import re
import subprocess
import sys
from pathlib import Path

GAME = {"game", "playfield", "ball", "input", "screens"}
HOSTS = {"sdl", "headless", "web"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer(path):
    parts = path.split("/")
    if parts[0] == "devices":
        if len(parts) > 2 and parts[1] in HOSTS:
            return ("host", parts[1])
        return ("device", None)
    if parts[0] in GAME:
        return ("game", None)
    return (parts[0], None)


def allowed(src, dst):
    (s, s_host), (d, d_host) = layer(src), layer(dst)
    if s == "device":
        return d == "device"
    if s == "host":
        return d == "device" or (d == "host" and d_host == s_host)
    if s == "game":
        return (d == "device" and dst != "devices/host.h") or d == "game"
    if s == "programs":
        return d != "tests" and d != "bench"
    return True  # tests/, bench/ and tools/ may use anything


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
    faults = [f"{f}: may not include {d}" for f in files for d in includes[f] if not allowed(f, d)]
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
