#!/usr/bin/env python3
"""Reports every type and data member of src/ tests/ fuzz/ bench/ tools/
that breaks the naming convention (tools/naming.py), one line each with its
file and line, and exits 1 when there is one.

    tools/check_naming.py [ROOT]

tools/apply_naming.py renames what this reports.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import naming  # noqa: E402


def offences(root):
    files = {}
    suites = set()
    for path in naming.source_files(root):
        text = naming.read(root, path)
        code = naming.code_tokens(naming.tokens(text))
        files[path] = (text, code)
        suites |= naming.fixtures(code)
    out = []
    for path, (text, code) in files.items():
        def line(token):
            return text.count("\n", 0, token.start) + 1

        for name, at in naming.type_definitions(code):
            if not naming.is_type_name(name) and name not in naming.FOREIGN_TYPES and name not in suites:
                out.append("%s:%d: type %s: a type is T + PascalCase (%s)" % (
                    path, line(code[at]), name, naming.OVERRIDES.get(name, "T" + name)))
        for kw, at, start, end, _ in naming.class_bodies(code):
            functions = naming.class_identifiers(code, start, end, code[at].text)
            nested = [b for b in naming.class_bodies(code[kw:end + 1]) if b[0] != 0]
            for name, k, access in naming.data_members(code[kw:end + 1]):
                if any(b[2] < k < b[3] for b in nested):
                    continue  # a nested class's, checked with it
                expected = naming.expected_member(name, access, functions)
                if expected != name:
                    out.append("%s:%d: member %s: %s" % (path, line(code[kw + k]), name, expected))
    return sorted(set(out))


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    found = offences(root)
    for o in found:
        print(o)
    if found:
        print("%d names break the naming convention (tools/naming.py); tools/apply_naming.py renames them" % len(found))
        return 1
    print("every type and data member follows the naming convention")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
