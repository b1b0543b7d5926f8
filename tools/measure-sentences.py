#!/usr/bin/env python3
"""Measures how long the sentences of Markdown documents are.

usage: tools/measure-sentences.py FILE.md...

For each file: its sentences, their mean and median length in words, the
longest, and how many run over 30 words. Prose only: headings, tables and
indented code are left out; a code span counts as one word; a list item
ends a sentence even without a full stop.
"""
import re
import statistics
import sys


def prose(text):
    """The file's paragraphs and list items, each joined into one line."""
    blocks, block = [], []
    for line in text.split("\n"):
        if not line.strip() or line.startswith(("#", "|", "    ", "\t", "<!--")):
            blocks.append(" ".join(block))
            block = []
            continue
        if re.match(r"\s*([-*]|\d+\.)\s", line):
            blocks.append(" ".join(block))
            block = [re.sub(r"^\s*([-*]|\d+\.)\s+", "", line)]
            continue
        block.append(line.strip())
    blocks.append(" ".join(block))
    return [block for block in blocks if block]


def sentences(block):
    block = re.sub(r"`[^`]*`", "CODE", block)
    block = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", block)
    block = re.sub(r"\b(e\.g|i\.e|etc|vs)\.", r"\1", block)
    parts = re.split(r"(?<=[.!?])[\"')]*\s+(?=[A-Z0-9\"'(*`]|CODE)", block)
    return [part for part in parts if re.search(r"\w", part)]


def measure(name):
    lengths = [len(sentence.split()) for block in prose(open(name).read()) for sentence in sentences(block)]
    if not lengths:
        return f"{name}: no sentences"
    return (f"{name}: {len(lengths)} sentences, {sum(lengths)} words, mean {statistics.mean(lengths):.1f}, "
            f"median {statistics.median(lengths):.0f}, longest {max(lengths)}, "
            f"{sum(1 for n in lengths if n > 30)} over 30 words")


def main():
    if len(sys.argv) < 2:
        print("usage: tools/measure-sentences.py FILE.md...", file=sys.stderr)
        return 2
    for name in sys.argv[1:]:
        print(measure(name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
