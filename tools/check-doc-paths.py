#!/usr/bin/env python3
"""Checks that every file path the documents name is in the tree.

usage: tools/check-doc-paths.py [REPO]

The documents are README.md, HACKING.md and docs/*.md. A path is a word of
a `code span` or the target of a [link](target) that looks like a path of
the repository: it holds a '/' or ends in one of the tree's usual file
extensions (.cpp, .h, .sh, .mjs, .md ...). It is in the tree when a file
the repository tracks (or a folder holding one) is that path, or ends with
it: `sdl_keys.cpp` and `sound/` name devices/sdl/sdl_keys.cpp and
devices/sound/. A path may be a glob (`docs/*-4x3.png`), which must match.

Left out: addresses (https://...), absolute and home paths (/proc/...,
~/.config/...), the build folders (build/, build-web/ ...), npm module names
(@generated/...), the npm packages (node_modules/), where an install puts
things (share/metainfo/), options and the files a command line's options
or redirections name (--trace t.trace, >> log.txt), names that hold a placeholder in capitals
(FILE.png, tests/e2e/journeys/NAME.script), the files the build writes
(BUILT below), and the paths a document lists as examples in a comment of
its own:
    <!-- example paths: recording.pvr my/own/script.script -->
Prints nothing and exits 0 when every path is there; otherwise exits 1,
listing each missing path as DOCUMENT:LINE: `PATH` is not in the tree.
"""
import fnmatch
import os
import re
import subprocess
import sys
from pathlib import Path

EXTENSIONS = {"cpp", "h", "c", "py", "sh", "js", "mjs", "cjs", "md", "txt", "cmake", "json", "css", "html",
              "png", "svg", "script", "trace", "dict", "in", "webmanifest", "desktop", "xml"}
# What the build writes, named by the documents but never in the tree.
BUILT = {"plinkvort.js", "plinkvort_program.js", "key_table.js", "level_drawing.js", "example_levels.js",
         "icon-192.png", "icon-512.png",
         "compile_commands.json", "install_manifest.txt", "install_folders.txt", "window_icon.cpp",
         "plinkvort-headless", "plinkvort"}
INSTALLED = {"bin", "share", "lib", "etc"}
SPAN = re.compile(r"(`+)(.+?)\1", re.S)
LINK = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
EXAMPLES = re.compile(r"<!--\s*example paths:(.*?)-->", re.S)
PLACEHOLDER = re.compile(r"(?<![A-Za-z0-9])[A-Z][A-Z0-9_]*(?![a-z0-9])")
WORD_EDGES = "'\"()[]{}<>,;:!?"


def documents(root):
    names = [root / "README.md", root / "HACKING.md", *sorted((root / "docs").glob("*.md"))]
    return [name for name in names if name.is_file()]


def tracked(root):
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, text=True, check=True).stdout.split("\n")
    return [path for path in listed if path and (root / path).exists()]


def looks_like_path(word):
    if not word or word.startswith(("-", "/", "~", "@", "$", "#", "http:", "https:")) or "://" in word:
        return False
    if "/" in word:
        return re.fullmatch(r"[A-Za-z0-9_.*+\-/]+", word) is not None
    stem, dot, extension = word.rpartition(".")
    return bool(dot and stem and extension in EXTENSIONS and re.fullmatch(r"[A-Za-z0-9_.*+\-]+", stem))


def is_example(word):
    top = word.split("/")[0]
    if top == "build" or top.startswith("build-") or "node_modules" in word.split("/"):
        return True
    # Where an install puts things, under its prefix.
    if top in INSTALLED and "/" in word:
        return True
    if Path(word).name in BUILT:
        return True
    # A capital placeholder, but not the capitals of README.md or CMakeLists.txt.
    parts = word.split("/")
    stem, _, extension = parts[-1].rpartition(".")
    if extension in ("md", "txt"):
        parts[-1] = ""
    return any(PLACEHOLDER.search(part) for part in parts)


def in_tree(word, files, folders):
    path = word[2:] if word.startswith("./") else word
    path = path.rstrip("/")
    if not path:
        return True
    names = folders if word.endswith("/") else files | folders
    if any(c in path for c in "*?["):
        return any(fnmatch.fnmatchcase(name, path) or fnmatch.fnmatchcase(name, "*/" + path) for name in names)
    return path in names or any(name.endswith("/" + path) for name in names)


def words_of(text):
    """(offset, word) for each candidate path in the code spans and links of `text`.

    In a command line, the word after an option or a redirection is the
    reader's own file (`--trace t.trace`, `>> log.txt`) and is left out."""
    for match in SPAN.finditer(text):
        before = ""
        for word in re.finditer(r"\S+", match.group(2)):
            if not (before.startswith("-") or re.fullmatch(r"[0-9&]?>>?|<", before)):
                yield match.start(2) + word.start(), word.group().strip(WORD_EDGES)
            before = word.group()
    for match in LINK.finditer(text):
        target = match.group(1).split("#")[0]
        yield match.start(1), target


def check(root):
    files = set(tracked(root))
    folders = {str(Path(path).parent) for path in files}
    folders |= {str(parent) for folder in list(folders) for parent in Path(folder).parents}
    folders.discard(".")
    faults = []
    for document in documents(root):
        text = document.read_text()
        name = document.relative_to(root).as_posix()
        examples = {word for listed in EXAMPLES.findall(text) for word in listed.split()}
        # Indented code and the examples' own comments hold no links or spans to check.
        for offset, word in words_of(EXAMPLES.sub(lambda m: " " * len(m.group()), text)):
            if not looks_like_path(word) or in_tree(word, files, folders):
                continue
            if word in examples or is_example(word):
                continue
            # A link from docs/ may be relative to its own folder.
            here = document.parent.relative_to(root).as_posix()
            if here != "." and in_tree(os.path.normpath(f"{here}/{word}") + ("/" if word.endswith("/") else ""),
                                       files, folders):
                continue
            line = text.count("\n", 0, offset) + 1
            faults.append(f"{name}:{line}: `{word}` is not in the tree")
    return faults


def main():
    if len(sys.argv) > 2:
        print("usage: tools/check-doc-paths.py [REPO]", file=sys.stderr)
        return 2
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[1]).resolve()
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} {'path' if len(faults) == 1 else 'paths'} the documents name not in the tree"
              " (mend the name, or list an example in <!-- example paths: ... -->)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
