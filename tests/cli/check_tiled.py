"""Checks the Tiled maps of a directory: every .tmx and .tsx parses as XML,
every tileset and image they name exists beside them, image sizes agree
with the PNG files, layer data holds width x height global ids that all
fall inside the tilesets, every object carries its number; a tile object
shows a sprite, an icon (a masked tile) or a marker, is named and any type
it has is one of objecttypes.xml (which parses, as the Tiled project naming it does); any
other object is a hidden rectangle named "Unknown value N". With object
types, each has a colour: the markers' yellow, or one of its own and not
Tiled's grey for objects without a type; every sprite tile an object shows
has one of the types and no properties; every map says how to open the
project; the project's commands play the folder and the open map's level. Prints one line per problem; exit status 0 when there is none."""
import json
import csv
import os
import struct
import sys
import xml.etree.ElementTree as ET

problems = []
types = None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        problems.append(path + ": not a PNG file")
        return None
    return struct.unpack(">II", head[16:24])


def check_image(base, image):
    path = os.path.join(base, image.get("source"))
    if not os.path.isfile(path):
        problems.append(path + ": missing")
        return
    size = png_size(path)
    if size and size != (int(image.get("width")), int(image.get("height"))):
        problems.append(path + ": size %s, the tileset says %sx%s" % (size, image.get("width"), image.get("height")))


def tileset_count(base, source):
    path = os.path.join(base, source)
    if not os.path.isfile(path):
        problems.append(path + ": missing")
        return 0
    root = ET.parse(path).getroot()
    if root.tag != "tileset":
        problems.append(path + ": root is not a tileset")
    for image in root.iter("image"):
        check_image(base, image)
    count = int(root.get("tilecount"))
    columns = int(root.get("columns"))
    tiles = root.findall("tile")
    if columns == 0 and tiles:
        # An image collection: its ids (the game's sprite numbers) may skip
        # sprites without pixels; the gids run to the largest id.
        if len(tiles) != count:
            problems.append(path + ": tilecount %d for %d tiles" % (count, len(tiles)))
        count = max(int(t.get("id")) for t in tiles) + 1
    image = root.find("image")
    if image is not None and columns > 0:
        rows = (count + columns - 1) // columns
        if int(image.get("width")) != 16 * columns or int(image.get("height")) != 16 * rows:
            problems.append(path + ": image size does not hold the tiles")
    return count


def check_map(base, name):
    path = os.path.join(base, name)
    root = ET.parse(path).getroot()
    if root.tag != "map" or root.get("orientation") != "orthogonal":
        problems.append(path + ": not an orthogonal map")
    if root.get("tilewidth") != "16" or root.get("tileheight") != "16":
        problems.append(path + ": tiles are not 16 x 16")
    w, h = int(root.get("width")), int(root.get("height"))
    ranges = []
    for ts in root.findall("tileset"):
        first = int(ts.get("firstgid"))
        if ranges and first != ranges[-1][1]:
            problems.append(path + ": firstgid %d does not follow the previous tileset" % first)
        ranges.append((first, first + tileset_count(base, ts.get("source")), ts.get("source")))
    if ranges and ranges[0][0] != 1:
        problems.append(path + ": the first tileset does not start at gid 1")
    last = ranges[-1][1] if ranges else 1
    layers = root.findall("layer")
    # The Keen games' layers; Wolfenstein 3-D has its walls and no foreground.
    if [l.get("name") for l in layers] not in (["Background", "Foreground"], ["Walls"]):
        problems.append(path + ": layers are not Background, Foreground (or Walls)")
    for layer in layers:
        data = layer.find("data")
        if data.get("encoding") != "csv":
            problems.append(path + ": layer data is not CSV")
        values = [int(v) for row in csv.reader(data.text.strip().splitlines()) for v in row if v != ""]
        if len(values) != w * h:
            problems.append(path + ": layer %s holds %d ids for %d cells" % (layer.get("name"), len(values), w * h))
        if any(v < 0 or v >= last for v in values):
            problems.append(path + ": layer %s has an id outside the tilesets" % layer.get("name"))
    if types is not None:
        note = root.find("properties/property[@name='object types']")
        if note is None or "levels.tiled-project" not in note.get("value") or "Project > Open Project" not in note.get("value"):
            problems.append(path + ": no property says how to open the project of the object types")
    groups = root.findall("objectgroup")
    if len(groups) != 1:
        problems.append(path + ": expected one object group")
    shown = [r for r in ranges if r[2] in ("sprites.tsx", "masked.tsx", "markers.tsx")]
    for obj in root.iter("object"):
        prop = obj.find("properties/property[@name='object']")
        if prop is None:
            problems.append(path + ": object %s does not carry its number" % obj.get("id"))
            continue
        gid = obj.get("gid")
        if gid is None:
            if obj.get("visible") != "0" or obj.get("name") != "Unknown value " + prop.get("value") or obj.get("type"):
                problems.append(path + ": object %s has no picture but is not a hidden unknown value" % obj.get("id"))
            continue
        if not any(r[0] <= int(gid) < r[1] for r in shown):
            problems.append(path + ": object %s uses gid %s outside the sprites, icons and markers" % (obj.get("id"), gid))
        if not obj.get("name") or (obj.get("type") and types is not None and obj.get("type") not in types):
            problems.append(path + ": object %s has no name or a type %s of no object type" % (obj.get("id"), obj.get("type")))

base = sys.argv[1]
if os.path.isfile(os.path.join(base, "objecttypes.xml")):
    try:
        root = ET.parse(os.path.join(base, "objecttypes.xml")).getroot()
        types = {t.get("name") for t in root.findall("objecttype")}
        if root.tag != "objecttypes":
            problems.append("objecttypes.xml: not an object types file")
        colours = {}
        for t in root.findall("objecttype"):
            colour = t.get("color") or ""
            if len(colour) != 7 or colour[0] != "#" or colour.lower() == "#a0a0a4":
                problems.append("objecttypes.xml: %s has no colour of its own: %r" % (t.get("name"), colour))
            elif colour.lower() != "#ffff55" and colours.setdefault(colour.lower(), t.get("name")) != t.get("name"):
                problems.append("objecttypes.xml: %s has the colour of %s" % (t.get("name"), colours[colour.lower()]))
        sprites = os.path.join(base, "sprites.tsx")
        if os.path.isfile(sprites):
            for tile in ET.parse(sprites).getroot().findall("tile"):
                if tile.find("properties") is not None:
                    problems.append("sprites.tsx: tile %s has properties a placed object would show" % tile.get("id"))
                if tile.get("type") is not None and tile.get("type") not in types:
                    problems.append("sprites.tsx: tile %s has the type %r of no object type" % (tile.get("id"), tile.get("type")))
        with open(os.path.join(base, "levels.tiled-project")) as f:
            project = json.load(f)
            if project.get("objectTypesFile") != "objecttypes.xml":
                problems.append("levels.tiled-project: does not name objecttypes.xml")
            # Its commands play the folder and the open map's level.
            commands = {c.get("name"): c for c in project.get("commands", [])}
            write, level = commands.get("Write into a playable copy"), commands.get("Play this level")
            if not write or not write.get("arguments", "").startswith("play ") or \
                    "--map %mapfile" not in write.get("arguments", ""):
                problems.append("levels.tiled-project: no command writes this folder into a playable copy")
            if not level or "--map %mapfile --level map" not in level.get("arguments", "") or \
                    not level.get("command", "").endswith("quillmap-export"):
                problems.append("levels.tiled-project: no command plays the open map's level")
    except (ET.ParseError, OSError, ValueError) as e:
        problems.append("object types: " + str(e))
maps = sorted(n for n in os.listdir(base) if n.endswith(".tmx"))
if not maps:
    problems.append(base + ": no maps")
for name in maps:
    try:
        check_map(base, name)
    except (ET.ParseError, ValueError, TypeError, AttributeError) as e:
        problems.append(name + ": " + str(e))
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
