#!/usr/bin/env python3
"""Holds the tree to the rooms table of ARCHITECTURE.md.

The table is the one place the rooms' arrows are written: each row names a
room (a folder under src/) and the rooms it may include from. This check fails
when a file includes from a room its row does not name, when a folder of src/
has no row, when a row names a room that comes later in the table (the rows are
in floor order, lowest first), or when headers include each other in a circle.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
TICKED = re.compile(r"`([^`]+)`")


def room_name(path):
    """`src/ui/kit/` -> `ui/kit`, `src/` -> ``."""
    path = path.strip().rstrip("/")
    if path == "src":
        return ""
    return path[len("src/"):] if path.startswith("src/") else None


def read_table():
    rows = []
    with open(os.path.join(ROOT, "ARCHITECTURE.md"), encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 3 or not line.lstrip().startswith("|"):
                continue
            first = TICKED.fullmatch(cells[0])
            if not first or room_name(first.group(1)) is None:
                continue
            allowed = []
            for item in TICKED.findall(cells[-1]):
                name = room_name("src/" + item) if not item.startswith("src") else room_name(item)
                allowed.append(name)
            rows.append((room_name(first.group(1)), allowed))
    return rows


def sources():
    for top, _, files in os.walk(SRC):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(top, name)
                yield os.path.relpath(path, SRC)


def main():
    errors = []
    rows = read_table()
    if not rows:
        print("rooms: no rooms table in ARCHITECTURE.md")
        return 1
    floor = {}
    allowed = {}
    for index, (room, may) in enumerate(rows):
        if room in floor:
            errors.append(f"room `{room or 'src'}` has two rows")
        floor[room] = index
        allowed[room] = set(may)
    for room, may in allowed.items():
        for other in sorted(may):
            if other not in floor:
                errors.append(f"room `{room or 'src'}` may include `{other}`, which has no row")
            elif floor[other] >= floor[room]:
                errors.append(f"room `{room or 'src'}` may include `{other}`, a room above it")

    graph = {}
    used = set()
    for rel in sources():
        room = os.path.dirname(rel)
        if room not in floor:
            errors.append(f"{rel}: its folder has no row in the rooms table")
        graph[rel] = []
        with open(os.path.join(SRC, rel), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if not os.path.isfile(os.path.join(SRC, target)):
                    continue  # generated (moc) or beside the file
                graph[rel].append(target)
                other = os.path.dirname(target)
                used.add((room, other))
                if other != room and room in allowed and other not in allowed[room]:
                    errors.append(f"src/{rel}:{number}: includes {target}, "
                                  f"but `{room or 'src'}` may not include `{other or 'src'}`")

    # Circles between files: a depth-first walk that meets a file still open.
    state = {}
    def visit(node, trail):
        state[node] = 1
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                loop = trail[trail.index(nxt):] + [nxt] if nxt in trail else [node, nxt]
                errors.append("include circle: " + " -> ".join(loop))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 2
    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

    # An arrow nothing follows is a claim the tree does not make: the table is
    # kept to what is true.
    for room, may in allowed.items():
        for other in sorted(may - {o for r, o in used if r == room}):
            errors.append(f"room `{room or 'src'}` may include `{other}`, but no file does")

    for e in errors:
        print(e)
    print(f"rooms: {len(rows)} rooms, {len(graph)} files, {len(errors)} faults")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
