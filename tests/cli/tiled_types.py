"""Places objects with only a type in a map of a tmx export, as a user of
Tiled 1.8 does (a point and rectangles, no properties), or a sprite tile
alone (as dragged from the sprite tileset: no type, no properties), has
Tiled re-save the map (--export-map), then opens the export's Tiled project
in Tiled itself (off screen) with an extension that reads back each placed
object's type (a tile object's own, else its tile's) and the value of its
"object" property as Tiled resolves it from the project's object types.
The extension also names every property that an object of the map shows
as inherited from its sprite tile without holding it itself (a property
shown twice, or greyed beside the object's own). Arguments: the export
directory, the map's file name, then "x,y,type,value" per object (x and y
in cells, value the one the type must give), where a type "#N:type" places
the sprite tile N, which must have that type. Prints one line per problem;
exit status 0 when there is none. The re-saved map replaces the map."""
import re
import os
import shutil
import subprocess
import sys
import tempfile
import time
from xml.sax.saxutils import quoteattr

base, name = sys.argv[1], sys.argv[2]
placed = []
for arg in sys.argv[3:]:
    x, y, kind, value = arg.split(",", 3)[0], arg.split(",", 3)[1], arg.split(",", 3)[2].rsplit(",", 1)[0], arg.rsplit(",", 1)[1]
    placed.append((int(x), int(y), kind, int(value)))
problems = []
path = os.path.join(base, name)
text = open(path, encoding="utf-8").read()
sprites = open(os.path.join(base, "sprites.tsx"), encoding="utf-8").read()
first_sprite = int(re.search(r'<tileset firstgid="(\d+)" source="sprites.tsx"/>', text).group(1))
objects = ""
for i, (x, y, kind, _) in enumerate(placed):
    oid = 9000 + i
    if kind.startswith("#"):  # a sprite tile, standing on the cell's bottom-left corner
        tile = int(kind[1:].split(":", 1)[0])
        size = re.search(r'<tile id="%d"[^>]*>\s*<image width="(\d+)" height="(\d+)"' % tile, sprites)
        objects += '  <object id="%d" gid="%d" x="%d" y="%d" width="%s" height="%s"/>\n' % (
            oid, first_sprite + tile, 16 * x, 16 * y + 16, size.group(1), size.group(2))
    elif i == 0:  # a point inside the cell
        objects += '  <object id="%d" type=%s x="%d" y="%d">\n   <point/>\n  </object>\n' % (oid, quoteattr(kind), 16 * x + 5, 16 * y + 9)
    else:
        objects += '  <object id="%d" type=%s x="%d" y="%d" width="16" height="16"/>\n' % (oid, quoteattr(kind), 16 * x, 16 * y)
text = text.replace(" </objectgroup>", objects + " </objectgroup>", 1)
with tempfile.TemporaryDirectory() as home:
    # Tiled's settings and extensions under home alone, whatever the caller's
    # XDG folders are.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_RUNTIME_DIR=home,
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"))
    env.pop("DISPLAY", None)
    # A configuration of a Tiled run before (no first-run notices) whose
    # last session had the export's project open: Tiled 1.8 opens a project
    # by restoring the session, and its command line has no project option.
    os.makedirs(os.path.join(home, ".config", "mapeditor.org"))
    session = os.path.join(home, "levels.tiled-session")
    with open(session, "w") as f:
        f.write('{"project": %s}\n' % quoteattr(os.path.abspath(os.path.join(base, "levels.tiled-project"))))
    with open(os.path.join(home, ".config", "mapeditor.org", "tiled.conf"), "w") as f:
        f.write("[Install]\nDonationDialogTime=2100-01-01\nFirstRun=2000-01-01\nRunCount=10\n"
                "[Project]\nLastSession=%s\n" % session)
    typed = os.path.join(home, "typed.tmx")
    open(typed, "w", encoding="utf-8").write(text)
    shutil.copy(typed, os.path.join(base, "typed.tmx"))
    # Re-saved by Tiled: what a map saved after placing the objects holds.
    run = subprocess.run(["tiled", "--export-map", "tmx", os.path.join(base, "typed.tmx"), path],
                         env=env, capture_output=True, text=True, timeout=120)
    os.remove(os.path.join(base, "typed.tmx"))
    if run.returncode != 0:
        problems.append("tiled --export-map failed: " + run.stderr.strip())
    saved = open(path, encoding="utf-8").read()
    for i, (_, _, kind, _) in enumerate(placed):
        keeps = 'id="%d" gid=' % (9000 + i) if kind.startswith("#") else 'id="%d" type=%s' % (9000 + i, quoteattr(kind))
        if keeps not in saved:
            problems.append("the re-saved map lost object %d's %s" % (9000 + i, kind))
    # Tiled's own reading of the types: a project extension, run when the
    # project opens, writes what each placed object resolves to.
    result = os.path.join(home, "resolved.txt")
    # Tiled loads the extensions of its configuration at start and again
    # once the project has opened: only that second run knows the types.
    extensions = os.path.join(home, ".config", "tiled", "extensions")
    os.makedirs(extensions, exist_ok=True)
    with open(os.path.join(extensions, "check.js"), "w") as f:
        f.write("{\n"
                + "var out = new TextFile(%s, TextFile.Append);\n" % quoteattr(result)[1:-1].join('""')
                + "out.writeLine('run|');\n"
                + "try {\n var map = tiled.open(%s);\n" % quoteattr(os.path.abspath(path))[1:-1].join('""')
                + " for (var i = 0; i < map.layerCount; ++i) {\n  var l = map.layerAt(i);\n"
                + "  if (!l.isObjectLayer) continue;\n  for (var j = 0; j < l.objects.length; ++j) {\n"
                + "   var o = l.objects[j];\n"
                + "   var type = o.type || (o.tile ? o.tile.type : '');\n"
                + "   if (o.id >= 9000) out.writeLine(o.id + '|' + type + '|' + o.resolvedProperty('object'));\n"
                + "   else if (o.tile && o.tile.tileset.name == 'sprites') {\n"
                + "    var own = o.properties(), shown = o.resolvedProperties();\n"
                + "    for (var k in shown) if (!(k in own)) out.writeLine('inherited|' + o.id + '|' + k);\n"
                + "   }\n"
                + "  }\n }\n} catch (e) { out.writeLine('error|' + e); }\nout.commit();\n}\n")
    # A Tiled of its own, not one another run of the same user has open.
    tiled = subprocess.Popen(["tiled", "--new-instance"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(600):
            if tiled.poll() is not None:
                break
            if os.path.exists(result) and any(l[:1].isdigit() and not l.endswith("|undefined")
                                              for l in open(result).read().splitlines()):
                time.sleep(0.2)
                break
            time.sleep(0.1)
    finally:
        tiled.kill()
        tiled.wait()
        shutil.rmtree(extensions, ignore_errors=True)
    # The lines of the run that knew the types (the last one).
    lines = open(result).read().splitlines() if os.path.exists(result) else []
    runs = [i for i, l in enumerate(lines) if l == "run|"]
    lines = lines[runs[-1] + 1:] if runs else []
    if not any(l[:1].isdigit() for l in lines):
        problems.append("Tiled wrote nothing for the placed objects")
    got = {}
    for line in lines:
        parts = line.split("|")
        if parts[0] == "inherited":
            problems.append("object %s shows the property %s of its sprite tile besides its own" % (parts[1], parts[2]))
        elif parts[0] == "error" or len(parts) != 3:
            problems.append("Tiled: " + line)
        else:
            got[int(parts[0])] = (parts[1], parts[2])
    for i, (_, _, kind, value) in enumerate(placed):
        expected = kind.split(":", 1)[1] if kind.startswith("#") else kind
        if got.get(9000 + i) != (expected, str(value)):
            problems.append("object %d: Tiled resolves %s, expected (%s, %d)" % (9000 + i, got.get(9000 + i), expected, value))
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
