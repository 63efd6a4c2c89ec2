#!/usr/bin/env python3
"""Renames every type and data member that breaks the naming convention
(tools/naming.py) across src/ tests/ fuzz/ bench/ tools/, in place.

    tools/apply_naming.py [--dry-run] [ROOT]

A type defined in a header is renamed in every file; one defined in a .cpp
file only in that file (it is local to it). Only tokens of the code are
renamed, never a word in a comment, a string or an #include line, and only
where the name stands for the type: a member access (x.Name, p->Name), an
object (Name.size()) or a declaration of something else under the same name
(TLoadedGame Game;) keeps its spelling. A data member is renamed in its
declaration, its accesses (.name, ->name, not followed by a call) and the
bodies of its own class's member functions. A new name that already exists
in the files it would be written to is a collision: nothing is written and
the collisions are listed (tools/naming.py's OVERRIDES gives such a name one
of its own). Prints one line per rename and a summary.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import naming  # noqa: E402

TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "INSTANTIATE_TEST_SUITE_P",
               "TYPED_TEST_SUITE", "REGISTER_TYPED_TEST_SUITE_P", "BENCHMARK", "FRIEND_TEST"}
FOREIGN_SCOPES = {"std", "testing", "nlohmann", "tinyxml2", "fs", "filesystem", "chrono", "ranges", "views",
                  "this_thread", "benchmark", "incbin"}
DECLARATOR_NEXT = {";", "=", "{", "[", ",", ")", "(", ":"}


def load(root):
    files = {}
    for path in naming.source_files(root):
        text = naming.read(root, path)
        toks = naming.tokens(text)
        files[path] = (text, toks, naming.code_tokens(toks))
    return files


# Per file: type names whose calls NAME(...) there are a function's.
called_functions = {}


def plan_types(files):
    """{file: {old: new}} and the collisions."""
    suites = set()
    defined = {}  # name -> set of files defining it
    nested = set()  # defined out of line (struct TOpl::Chip {...}): declared in a header
    for path, (_, _, code) in files.items():
        suites |= naming.fixtures(code)
        for name, at in naming.type_definitions(code):
            defined.setdefault(name, set()).add(path)
            if at and code[at - 1].text == "::":
                nested.add(name)
    offenders = {n: fs for n, fs in defined.items()
                 if not naming.is_type_name(n) and n not in naming.FOREIGN_TYPES and n not in suites}
    identifiers = {path: {t.text for t in code if t.kind == "id"} for path, (_, _, code) in files.items()}
    functions = {path: declared_functions(code) for path, (_, _, code) in files.items()}
    renames, collisions = {path: {} for path in files}, []
    called_functions.clear()
    for name, where in sorted(offenders.items()):
        new = naming.OVERRIDES.get(name, "T" + name)
        if name in nested or any(p.endswith(".h") for p in where):
            # Every file naming it, but those that define a function of that
            # name and not the type (inline uint8_t Code(uint8_t v)): there
            # the name is the function's.
            scope = [p for p in files if name in identifiers[p] and (p in where or name not in functions[p])
                     and (name not in naming.SCOPES or p.startswith(naming.SCOPES[name]))]
            if any(name in functions[p] for p in files if p not in where):
                # A free function of the name elsewhere (a builder in tools/):
                # a call NAME(...) outside the type's own files is the function's.
                for p in scope:
                    if p not in where:
                        called_functions.setdefault(p, set()).add(name)
        else:
            scope = sorted(where)
        clash = [p for p in scope if new in identifiers[p]]
        if clash:
            collisions.append("%s -> %s: %s already names something in %s" % (name, new, new, ", ".join(clash[:3])))
            continue
        for p in scope:
            renames[p][name] = new
    return renames, collisions


def declared_functions(code):
    """The names the file declares free functions of: 'TYPE NAME(' outside
    class bodies, with a type that is a plain name (uint8_t, TStatus)."""
    out = set()
    in_class = [False] * len(code)
    for _, _, start, end, _ in naming.class_bodies(code):
        for k in range(start, end + 1):
            in_class[k] = True
    for i in range(1, len(code) - 1):
        if in_class[i]:
            continue
        if code[i].kind == "id" and code[i + 1].text == "(" and (
                (code[i - 1].kind == "id" and code[i - 1].text not in naming.KEYWORDS) or code[i - 1].text == ">") and \
                (i < 2 or code[i - 2].text not in (".", "->")):
            out.add(code[i].text)
    return out


def is_test_name(code, i):
    """The token is an argument of TEST(...)-like macros: a suite or test name."""
    for back in (1, 3, 5):
        if i - back - 1 >= 0 and code[i - back].text == "(" and code[i - back - 1].text in TEST_MACROS:
            return all(code[k].text == "," for k in range(i - back + 2, i, 2))
    return False


def type_use(code, i, dual):
    """Whether the name at i stands for the type."""
    t = code[i]
    prev = code[i - 1] if i else None
    nxt = code[i + 1] if i + 1 < len(code) else None
    p = prev.text if prev is not None else ""
    n = nxt.text if nxt is not None else ""
    trailing_return = p == "->" and i >= 2 and code[i - 2].text == ")" and n in ("{", "<", "::", "&", "*", ";")
    if (p in (".", "->") and not trailing_return) or n in (".", "->"):
        return False
    if p == "::" and i >= 2 and code[i - 2].text in FOREIGN_SCOPES:
        return False
    if is_test_name(code, i):
        return False
    if p == "using" and n == "=":
        return True
    declarator = n in DECLARATOR_NEXT and (
        (prev is not None and prev.kind == "id" and p not in naming.KEYWORDS) or p in (">", "*", "&", "&&"))
    if declarator:
        return False
    if t.text in dual:
        # Only where nothing but a type can stand.
        if n in ("::", "<", "{") or (nxt is not None and nxt.kind == "id" and n not in ("and", "or")):
            return True
        if n in ("(", "{") and p in ("return", "=", "(", ",", "{", ":", "?"):
            return True
        if n in ("*", "&", "&&") and i + 2 < len(code) and (
                code[i + 2].kind == "id" or code[i + 2].text in (">", ",", ")", "*", "&")):
            return True
        if trailing_return or p in ("struct", "class", "enum", "union", "new", "typename", "<", "~", "using") or (
                p == "=" and i >= 3 and code[i - 3].text == "using"):
            return True
        return False
    return True


def member_names_in_scope(code):
    """Per token: the data members of the classes whose bodies enclose it,
    under which an unqualified name is the member, not the type."""
    inside = [set() for _ in code]
    for kw, at, start, end, access in naming.class_bodies(code):
        names = {n for n, _, _ in naming.data_members(code[kw:end + 1])}
        for k in range(start, end + 1):
            inside[k] |= names
    return inside


def rename_types(path, text, toks, code, renames):
    if not renames:
        return text, 0
    scope = member_names_in_scope(code)
    dual = [scope[i] & set(renames) for i in range(len(code))]
    edits = []
    calls = called_functions.get(path, set())
    for i, t in enumerate(code):
        if t.kind == "id" and t.text in calls and i + 1 < len(code) and code[i + 1].text == "(":
            continue
        if t.kind == "id" and t.text in renames and type_use(code, i, dual[i]):
            edits.append((t.start, len(t.text), renames[t.text]))
    return apply(text, edits), len(edits)


def apply(text, edits):
    out, at = [], 0
    for start, length, new in sorted(edits):
        out.append(text[at:start])
        out.append(new)
        at = start + length
    out.append(text[at:])
    return "".join(out)


def bases_of(code, at, start):
    """The base classes named between a class's name and its body."""
    return {t.text for t in code[at + 1:start] if t.kind == "id" and t.text not in naming.KEYWORDS}


def class_members(code):
    """Per class body of the file: its name, body, bases and {old: new} of its
    offending members, and the callable members (std::function) among them."""
    out = []
    for kw, at, start, end, access in naming.class_bodies(code):
        functions = naming.class_identifiers(code, start, end, code[at].text)
        own, callable_ = {}, set()
        for n, k, a in naming.data_members(code[kw:end + 1]):
            if k + kw < start or k + kw > end:
                continue
            # Only the members of this body, not of a nested one.
            depth = sum(1 for b in naming.class_bodies(code[kw:end + 1]) if b[2] + kw < k + kw < b[3] + kw)
            if depth > 1:
                continue
            new = naming.expected_member(n, a, functions)
            if new != n:
                own[n] = new
                if a.endswith("callable"):
                    callable_.add(n)
        out.append((code[at].text if at != kw else None, start, end, bases_of(code, at, start), own, callable_))
    return out


def callable_types(files):
    """The aliases of function types (using TPixelDecoder = TBitmapPtr (*)(...),
    or a std::function), whose members are called like functions."""
    out = set()
    for path, (_, _, code) in files.items():
        for i in range(len(code) - 3):
            if code[i].text == "using" and code[i + 1].kind == "id" and code[i + 2].text == "=":
                j = i + 3
                body = []
                while j < len(code) and code[j].text != ";":
                    body.append(code[j].text)
                    j += 1
                if "function" in body or any(body[k:k + 3] == ["(", "*", ")"] for k in range(len(body))):
                    out.add(code[i + 1].text)
                    out.add("T" + code[i + 1].text)
    return out


def plan_members(files):
    """Per class name: {old: new} of its members (bases merged), and the
    public renames by name with the callable ones."""
    naming.CALLABLE_TYPES.update(callable_types(files))
    owners, bases, public, callable_ = {}, {}, {}, {}
    targets = {}
    for path, (_, _, code) in files.items():
        for name, _, _, b, own, calls in class_members(code):
            # A callable member of a header is called anywhere; one of a
            # .cpp file only there.
            for c in calls:
                callable_.setdefault(c, set()).add("*" if path.endswith(".h") else path)
            for old, new in own.items():
                targets.setdefault(old, {}).setdefault(new, 0)
                targets[old][new] += 1
            if name:
                owners.setdefault(name, {}).update(own)
                bases.setdefault(name, set()).update(b)
    # An access x.name renames to the name's one new spelling; a name that
    # becomes different names in different classes is told apart by the
    # declared type of the object (ObjectClass), else its commonest form.
    ambiguous = set()
    for old, news in targets.items():
        public[old] = max(sorted(news), key=lambda n: news[n])
        if len(news) > 1:
            ambiguous.add(old)

    def merged(name, seen):
        out = {}
        for b in bases.get(name, ()):
            if b in owners and b not in seen:
                out.update(merged(b, seen | {b}))
        out.update(owners.get(name, {}))
        return out
    return {name: merged(name, {name}) for name in owners}, public, callable_, ambiguous


def object_class(code, at, owners):
    """The class of the object named at 'at' (v in v.name), when the file
    declares it with a class of known members before: 'TRowCopy copy'."""
    if at < 0 or code[at].kind != "id":
        return None
    var = code[at].text
    for k in range(at - 1, 0, -1):
        if code[k].text == var and code[k].kind == "id" and code[k + 1].text in (";", "=", "{", "(", ",", ")", ":"):
            j = k - 1
            while j >= 0 and code[j].text in ("&", "*", "&&", "const"):
                j -= 1
            if j >= 0 and code[j].kind == "id" and code[j].text not in naming.KEYWORDS - {"auto"}:
                # the nearest declaration of the name decides, even when its type says nothing (auto)
                return code[j].text if code[j].text in owners else None
    return None


def rename_members(text, code, owners, public, callable_, ambiguous):
    """owners: class name -> {old: new} of its members (its bases' too);
    callable_: the callable members' names that this file calls."""
    ranges = []
    for name, start, end, _, own, _ in class_members(code):
        ranges.append((start, end, owners.get(name, own) if name else own))
    # Out-of-class member function bodies: Class::Name(...) ... { ... }
    for i in range(len(code) - 2):
        if code[i].kind == "id" and code[i].text in owners and code[i + 1].text == "::" and code[i + 2].kind == "id":
            j = i + 3
            if j < len(code) and code[j].text == "(":
                k = naming.matching(code, j) + 1
                while k < len(code) and code[k].text not in ("{", ";"):
                    if code[k].text in ("(", "{") and code[k - 1].kind == "id" and code[k - 2].text in (":", ","):
                        k = naming.matching(code, k)  # a member initialiser
                    elif code[k].text == "(":
                        k = naming.matching(code, k)
                    k += 1
                if k < len(code) and code[k].text == "{":
                    ranges.append((j, naming.matching(code, k), owners[code[i].text]))
    for i in range(len(code) - 4):
        if code[i].text in ("TEST_F", "TEST_P") and code[i + 1].text == "(" and code[i + 2].text in owners:
            close = naming.matching(code, i + 1)
            if close + 1 < len(code) and code[close + 1].text == "{":
                ranges.append((close + 1, naming.matching(code, close + 1), owners[code[i + 2].text]))
    inside = [None] * len(code)
    for start, end, own in sorted(ranges, key=lambda r: r[1] - r[0], reverse=True):
        for k in range(start, end + 1):
            inside[k] = own  # the innermost class wins
    edits = []
    for i, t in enumerate(code):
        if t.kind != "id":
            continue
        prev = code[i - 1].text if i else ""
        nxt = code[i + 1].text if i + 1 < len(code) else ""
        own = inside[i] or {}
        if prev in (".", "->"):
            if nxt == "(" and t.text not in callable_:
                continue
            if prev == "->" and i >= 2 and code[i - 2].text == "this" and t.text in own:
                edits.append((t.start, len(t.text), own[t.text]))
            elif t.text in public:
                cls = object_class(code, i - 2, owners) if t.text in ambiguous else None
                if cls is not None:
                    if t.text in owners[cls]:
                        edits.append((t.start, len(t.text), owners[cls][t.text]))
                else:
                    edits.append((t.start, len(t.text), public[t.text]))
        elif t.text in own and prev != "::":
            initialiser = prev in (":", ",") and nxt in ("(", "{")
            if nxt != "(" or initialiser or t.text in callable_:
                edits.append((t.start, len(t.text), own[t.text]))
    return apply(text, edits), len(edits)


def main(argv):
    dry = "--dry-run" in argv
    args = [a for a in argv[1:] if a != "--dry-run"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    files = load(root)
    renames, collisions = plan_types(files)
    owners, public, callable_, ambiguous = plan_members(files)
    if collisions:
        for c in collisions:
            print("collision: " + c)
        print("nothing renamed")
        return 1
    type_map = {}
    for r in renames.values():
        type_map.update(r)
    owners.update({type_map[k]: v for k, v in list(owners.items()) if k in type_map})
    all_types = sorted({(o, n) for r in renames.values() for o, n in r.items()})
    for old, new in all_types:
        print("type %s -> %s" % (old, new))
    members = sorted({(o, n) for own in owners.values() for o, n in own.items()})
    for old, new in members:
        print("member %s -> %s" % (old, new))
    changed = edits = 0
    for path, (text, toks, code) in files.items():
        new_text, n1 = rename_types(path, text, toks, code, renames[path])
        code2 = naming.code_tokens(naming.tokens(new_text))
        calls = {c for c, where in callable_.items() if "*" in where or path in where}
        new_text, n2 = rename_members(new_text, code2, owners, public, calls, ambiguous)
        if new_text != text:
            changed += 1
            edits += n1 + n2
            if not dry:
                with open(os.path.join(root, path), "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.write(new_text)
    # The documents name the types in code spans (`TLoadedGame`, `Outcome<T>`):
    # a type of a header is renamed there too, in README.md and docs/.
    shared = {}
    for path, r in renames.items():
        if path.endswith(".h"):
            shared.update(r)
    docs = [d for d in ["README.md"] + sorted(os.path.join("docs", f) for f in os.listdir(os.path.join(root, "docs"))
                                              if f.endswith(".md"))
            if os.path.isfile(os.path.join(root, d))] if os.path.isdir(os.path.join(root, "docs")) else []
    for doc in docs:
        text = naming.read(root, doc)
        new_text = re.sub(r"`[^`\n]+`", lambda m: re.sub(
            r"(?<![\w.>:-])([A-Za-z_]\w*)\b", lambda w: shared.get(w.group(1), w.group(1)), m.group(0)), text)
        if new_text != text:
            changed += 1
            if not dry:
                with open(os.path.join(root, doc), "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.write(new_text)
    print("%d types and %d members renamed: %d edits in %d files%s" % (
        len(all_types), len(members), edits, changed, " (dry run: nothing written)" if dry else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
