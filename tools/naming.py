"""The naming convention of the C++ code, shared by tools/check_naming.py
(which reports what breaks it) and tools/apply_naming.py (which renames it).

- Types (class, struct, union, enum, alias) are T + PascalCase: TGalaxyMap,
  TPictureInfo. The members are PascalCase too, so the prefix keeps a type
  apart from the member that holds one (TLoadedGame Game). GoogleTest
  fixtures are exempt: their name is the test suite's, which the test
  names repeat (TEST_F(ExportAll, ...)).
- Public data members are PascalCase (Width, Size); private and protected
  ones are lower camelCase with a trailing underscore (path_).

Only the code is read: comments, string and character literals and #include
lines are left out, so a word of a message is never taken for a name.
"""
import os
import re
import subprocess

TREES = ("src", "tests", "fuzz", "bench", "tools")
SUFFIXES = (".h", ".cpp", ".inc")

# Types whose names are not ours to choose: the system's and the libraries'
# (a struct stat is POSIX's), std's customisation points.
FOREIGN_TYPES = {"stat", "hash", "formatter", "tuple_size", "tuple_element", "numeric_limits"}
# A name whose T form already exists as another type gets a name of its own.
OVERRIDES = {"TileSides": "TDemoTileSides"}
# Types of a header that only some folders include, where the same name is a
# function elsewhere (the graphics tests' fixture has a method Archive()).
SCOPES = {"Archive": ("fuzz/", "tests/graphics/archive_writer_test.cpp")}
# Members of library types the code reads (std::pair, POSIX, libpng, SDL,
# GTK, zlib): a project member of such a name cannot be told apart from
# them by its spelling, so it keeps it; the check knows them too.
FOREIGN_MEMBERS = {
    "first", "second", "st_size", "st_mode", "st_dev", "st_ino", "st_mtime", "type", "key", "keysym", "sym",
    "button", "x", "y", "w", "h", "width", "height", "pitch", "pixels", "format", "data", "next_in", "avail_in",
    "next_out", "avail_out", "total_out", "msg", "window", "wheel", "motion", "event", "windowID", "value",
    "tv_sec", "tv_nsec", "d_name", "d_type", "l_type", "l_whence", "l_start", "l_len", "ru_maxrss", "pw_dir",
    "state", "mod", "scancode", "clicks", "xrel", "yrel", "direction", "preciseX", "preciseY", "size", "name",
    "kind", "count", "end", "begin", "c_str", "length", "empty", "opaque", "version", "flags",
    "colormap_entries", "warning_or_error", "message", "index", "param",
    # the standard library's member functions: a callable member of such a
    # name (a function pointer called as c.get(...)) reads as their calls
    "get", "reset", "release", "swap", "clear", "insert", "erase", "find", "push_back", "emplace_back", "front",
    "back", "at", "str", "load", "store", "lock", "unlock", "wait", "join", "resize", "reserve", "assign",
    # SDL_Color and png_color
    "r", "g", "b", "a", "red", "green", "blue",
}

# Aliases of function types, filled in by apply_naming.py: a data member of
# such a type is called like a function (c.decode(...)).
CALLABLE_TYPES = set()

KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class co_await co_return
co_yield concept const consteval constexpr constinit const_cast continue decltype default delete do double
dynamic_cast else enum explicit export extern false float for friend goto if inline int long mutable namespace
new noexcept not nullptr operator or private protected public register reinterpret_cast requires return short
signed sizeof static static_assert static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while final override
""".split())

TOKEN = re.compile(
    r'(?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s"]*)\((?:.|\n)*?\)(?P=delim)")'
    r'|(?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")'
    r"|(?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')"
    r"|(?P<line>//[^\n]*)"
    r"|(?P<block>/\*(?:.|\n)*?\*/)"
    r"|(?P<include>^[ \t]*#[ \t]*include[^\n]*)"
    r"|(?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)"
    r"|(?P<id>[A-Za-z_]\w*)"
    r"|(?P<punct>->|::|&&|\|\||<<=|>>=|==|!=|<=|>=|\+\+|--|\.\.\.|[^\s\w])",
    re.M,
)


class Token:
    __slots__ = ("kind", "text", "start")

    def __init__(self, kind, text, start):
        self.kind, self.text, self.start = kind, text, start


def tokens(text):
    """The code's tokens; literals and comments are tokens that no rename touches."""
    out = []
    for m in TOKEN.finditer(text):
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        if kind in ("raw", "str", "chr", "line", "block", "include"):
            kind = "skip"
        out.append(Token(kind, m.group(0), m.start()))
    return out


def code_tokens(toks):
    return [t for t in toks if t.kind != "skip"]


def source_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", *TREES], check=True, capture_output=True,
                                text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        listed = [os.path.relpath(os.path.join(d, f), root) for tree in TREES
                  for d, _, fs in os.walk(os.path.join(root, tree)) for f in fs]
    return sorted(f for f in listed if f.endswith(SUFFIXES) and os.path.isfile(os.path.join(root, f)))


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="surrogateescape") as f:
        return f.read()


def is_type_name(name):
    return re.fullmatch(r"T[A-Z0-9]\w*", name) is not None


def fixtures(code):
    """The first arguments of TEST_F and TEST_P: test suites, named as such."""
    out = set()
    for i, t in enumerate(code):
        if t.text in ("TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_SUITE", "TYPED_TEST_SUITE_P",
                      "INSTANTIATE_TEST_SUITE_P") and i + 2 < len(code) and code[i + 1].text == "(":
            j = i + 2
            if t.text == "INSTANTIATE_TEST_SUITE_P":
                j = i + 4  # (Prefix, Suite, ...)
            if j < len(code) and code[j].kind == "id":
                out.add(code[j].text)
    return out


def type_definitions(code):
    """(name, token index) of each type the code defines: class/struct/union/enum
    with a body or a base, and aliases (using X = ...; typedef ... X;)."""
    out = []
    n = len(code)
    for i, t in enumerate(code):
        if t.text in ("class", "struct", "union", "enum"):
            if i > 0 and code[i - 1].text in ("enum", "friend", "<", ",", "typename", "template"):
                continue  # enum class X, friend class X, template parameters
            j = i + 1
            while j < n and code[j].text in ("class", "struct", "alignas"):
                j += 1
            while j + 1 < n and code[j].text == "[" and code[j + 1].text == "[":  # [[nodiscard]] and the like
                while j + 1 < n and not (code[j].text == "]" and code[j + 1].text == "]"):
                    j += 1
                j += 2
            while j + 2 < n and code[j].kind == "id" and code[j + 1].text == "::" and code[j + 2].kind == "id":
                j += 2  # struct TOpl::Chip { ... }: the nested type of a class
            if j < n and code[j].kind == "id" and j + 1 < n:
                k = j + 1
                if code[k].text == "final":
                    k += 1
                if code[k].text in ("{", ":") and not (code[k].text == ":" and t.text == "enum" and False):
                    out.append((code[j].text, j))
        elif t.text == "using" and i + 2 < n and code[i + 1].kind == "id" and code[i + 2].text == "=":
            out.append((code[i + 1].text, i + 1))
        elif t.text == "typedef":
            j = i + 1
            while j < n and code[j].text != ";":
                j += 1
            if code[j - 1].kind == "id":
                out.append((code[j - 1].text, j - 1))
    return out


def class_bodies(code):
    """(class token index, name token index, body start, body end, default access) of every class/struct body;
    an unnamed struct's name index is its keyword's."""
    out = []
    n = len(code)
    for kw, t in enumerate(code):
        if t.text in ("struct", "class") and kw + 1 < n and code[kw + 1].text == "{" and \
                not (kw and code[kw - 1].text == "enum"):
            out.append((kw, kw, kw + 1, matching(code, kw + 1), "private" if t.text == "class" else "public"))
    for name, at in type_definitions(code):
        kw = at - 1
        while kw >= 0 and code[kw].text not in ("class", "struct", "union", "enum", "using", "typedef"):
            kw -= 1
        if kw < 0 or code[kw].text not in ("class", "struct"):
            continue
        j = at + 1
        depth = 0
        while j < n:
            if code[j].text in ("(", "<"):
                depth += 1
            elif code[j].text in (")", ">"):
                depth -= 1
            elif code[j].text == "{" and depth <= 0:
                break
            elif code[j].text == ";" and depth <= 0:
                j = n
                break
            j += 1
        if j >= n:
            continue
        end = matching(code, j)
        out.append((kw, at, j, end, "private" if code[kw].text == "class" else "public"))
    return out


def matching(code, open_at):
    pairs = {"{": "}", "(": ")", "[": "]"}
    want = pairs[code[open_at].text]
    depth = 0
    for k in range(open_at, len(code)):
        if code[k].text == code[open_at].text:
            depth += 1
        elif code[k].text == want:
            depth -= 1
            if depth == 0:
                return k
    return len(code) - 1


def data_members(code):
    """(name, token index, access) of the data members declared directly in each class body."""
    out = []
    for kw, at, start, end, access in class_bodies(code):
        k = start + 1
        statement = []
        while k < end:
            t = code[k]
            if t.text in ("public", "private", "protected") and k + 1 < end and code[k + 1].text == ":":
                access = t.text
                k += 2
                statement = []
                continue
            if t.text == "{":
                close = matching(code, k)
                # a function body or a nested type: not a data member; a braced initialiser is
                if statement and statement[-1][1].text == "=":
                    record(statement, access, out)
                    statement = [(None, Token("punct", "{}", 0))]
                elif statement and statement[-1][1].kind == "id" and not any(
                        s.text in ("(", "struct", "class", "enum", "union", "operator") for _, s in statement):
                    record(statement, access, out)
                    statement = [(None, Token("punct", "{}", 0))]
                else:
                    statement = []
                k = close + 1
                if k < end and code[k].text == ";":
                    statement = []
                    k += 1
                continue
            if t.text == ";":
                record(statement, access, out)
                statement = []
                k += 1
                continue
            if t.text == "(":
                close = matching(code, k)
                if close == k + 3 and code[k + 1].text == "*" and code[k + 2].kind == "id":
                    out.append((code[k + 2].text, k + 2, access + " callable"))  # a function pointer
                    statement = [(None, Token("punct", "(", 0))]
                    k = close + 1
                    continue
                statement.append((k, t))
                k = close + 1
                continue
            statement.append((k, t))
            k += 1
    return out


def record(statement, access, out):
    """A member declaration 'TYPE NAME [= init];', or several names split by
    commas ('int32_t picture, masked;'). A function (a call's parentheses
    outside template arguments) is none."""
    texts = [s.text for _, s in statement]
    if not texts or texts[0] in ("using", "typedef", "friend", "static_assert", "template", "enum", "struct",
                                  "class", "union", "static", "constexpr", "inline", "virtual") or \
            "operator" in texts:
        return
    parts, depth, current = [], 0, []
    initialiser = False
    for index, t in statement:
        if initialiser and not (t.text == "," and depth <= 0):
            continue
        if t.text == "=" and depth <= 0:
            initialiser = True
            continue
        initialiser = False
        if t.text == "<":
            depth += 1
        elif t.text == ">":
            depth -= 1
        elif t.text == ">>":
            depth -= 2
        elif t.text == "(" and depth <= 0:
            return
        if t.text == "," and depth <= 0:
            parts.append(current)
            current = []
            continue
        current.append((index, t))
    parts.append(current)
    callable = any(t.text == "function" or t.text in CALLABLE_TYPES for _, t in parts[0])
    for n, part in enumerate(parts):
        texts = [t.text for _, t in part]
        for stop in ("=", "{}", "[", ":"):  # an initialiser, an array's size, a bit field's width
            if stop in texts:
                part = part[:texts.index(stop)]
                texts = texts[:texts.index(stop)]
        if not part or (n == 0 and len(part) < 2):
            return
        index, last = part[-1]
        if last.kind == "id" and last.text not in KEYWORDS:
            out.append((last.text, index, access + (" callable" if callable else "")))


def class_identifiers(code, start, end, own_name=None):
    """The names a class body declares besides its data members: its
    functions (an identifier before a parenthesis at the body's own level),
    but for its constructors."""
    out, depth = set(), 0
    for k in range(start + 1, end):
        t = code[k]
        if t.text in ("{", "("):
            depth += 1
        elif t.text in ("}", ")"):
            depth -= 1
        elif depth == 0 and t.kind == "id" and k + 1 < end and code[k + 1].text == "(" and \
                code[k - 1].text not in (":", ",", ".", "->", "="):
            out.add(t.text)
    out.discard(own_name)
    return out


def expected_member(name, access, functions):
    """The name a data member should have: PascalCase when public (or, when
    its class has a function of that name, the accessor's state, camelCase_),
    camelCase_ otherwise. Names of library members are kept."""
    if name in FOREIGN_MEMBERS or (name.startswith("k") and len(name) > 1 and name[1].isupper()):
        return name
    base = name.rstrip("_")
    if not base:
        return name
    pascal = base[0].upper() + base[1:]
    private = base[0].lower() + base[1:] + "_"
    if access.startswith("public") and pascal not in functions:
        return pascal
    return private


def member_offence(name, access):
    """What is wrong with a data member's name, or None."""
    if name in FOREIGN_MEMBERS or name.startswith("k") and len(name) > 1 and name[1].isupper():
        return None
    if access == "public":
        if name.endswith("_") or not name[0].isupper():
            return "a public data member is PascalCase"
    else:
        if not (name.endswith("_") and name[0].islower()):
            return "a private or protected data member is camelCase with a trailing underscore"
    return None


def member_rename(name, access):
    if access == "public":
        base = name.rstrip("_")
        return base[0].upper() + base[1:]
    base = name[0].lower() + name[1:]
    return base if base.endswith("_") else base + "_"
