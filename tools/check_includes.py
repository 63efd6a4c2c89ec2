#!/usr/bin/env python3
"""Finds include circles in src/: between files (a .cpp and its .h counted
as one, since the pair is one piece of the code) and between folders (folder
A includes a header of B and B, directly or through others, one of A).

    tools/check_includes.py [SOURCE_ROOT]

Prints every circle with the #include lines that close it and exits 1 when
there is one, 0 otherwise. Only the project's own headers count: an include
is resolved against src/ ("maps/level.h") or the including file's folder.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def source_files(src):
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp", ".inc")):
                yield os.path.relpath(os.path.join(folder, name), src)


def unit_of(path):
    """A .cpp and the .h of the same name are one unit."""
    return os.path.splitext(path)[0]


def includes(src):
    """(file, line number, included file) for every include of a project file."""
    known = set(source_files(src))
    for path in sorted(known):
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), target))
            if target in known:
                resolved = target
            elif beside in known:
                resolved = beside
            else:
                continue  # a system or generated header
            yield path, text.count("\n", 0, m.start()) + 1, resolved


def strongly_connected(nodes, edges):
    """Tarjan's components of more than one node, each sorted."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # Iterative, so that a long chain of includes cannot overflow Python's stack.
        work = [(v, iter(sorted(edges.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            advanced = False
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                if len(component) > 1:
                    out.append(sorted(component))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return sorted(out)


def circles(src, key):
    """The circles of the graph whose nodes are key(file), with the include
    lines that join the nodes of each."""
    edges, lines, nodes = {}, {}, set()
    for path, line, target in includes(src):
        a, b = key(path), key(target)
        nodes.update((a, b))
        if a == b:
            continue
        edges.setdefault(a, set()).add(b)
        lines.setdefault((a, b), []).append("%s:%d includes %s" % (path, line, target))
    found = []
    for component in strongly_connected(nodes, edges):
        members = set(component)
        joins = [l for (a, b), ls in sorted(lines.items()) if a in members and b in members for l in ls]
        found.append((component, joins))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    src = os.path.join(root, "src")
    failed = False
    for what, key in (("files", unit_of), ("folders", os.path.dirname)):
        for component, joins in circles(src, key):
            failed = True
            print("include circle between %s: %s" % (what, " <-> ".join(component)))
            for j in joins:
                print("    " + j)
    if not failed:
        print("no include circle between the files or the folders of src/")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
