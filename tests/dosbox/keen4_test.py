"""Keen 4 as shipped runs what quillmap writes: level 0 (the world map) is
edited through the JSON export so that it grows past its old space in the
map file (its planes move after the end of the file, its header stays where
the map header inside KEEN4E.EXE points), the title
picture through the graphics export, both imported with quillmap-export and
copied over a copy of the game, and every song detuned through the audio
export (the Huffman-coded chunks change size, so the audio header inside
KEEN4E.EXE changes); the game, run under DOSBox with a Sound Blaster 16,
must show the edited title and the edited world map and play a detuned
song's start on its OPL chip (DOSBox's raw OPL capture).

Usage: keen4_test.py EXPORT_PROGRAM DATA_DIR WORK_DIR [--leave-out levels|graphics|audio|executable]
(--leave-out copies that import's files, or the executable the imports
wrote, not over the game: the run must fail.)"""

import os
import shutil
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_copy import copy_game, copy_over, edit_level_json, run_export  # noqa: E402
from dosbox_run import DosBox, HarnessError, Xvfb, scenario_main  # noqa: E402
from pictures import colour_fraction, match_fraction, read_png, screens_match, write_indexed_png  # noqa: E402
from opl_capture import check_songs, detune_songs  # noqa: E402

TITLE = "UNMASKED 103.PNG"  # the title picture
MENU_FRAME = "UNMASKED 97.PNG"  # the computer around the menus
CYAN_TILE = 1085  # a 16x16 tile of EGA colour 11 (light cyan) alone, a colour the world map hardly shows
LIGHT_CYAN, GREEN = (85, 255, 255), (0, 170, 0)
# The block painted light cyan next to Keen's start on the world map (cells), and
# the rectangle drawn on the title (pixels, EGA colour 14: yellow, around noise).
BLOCK = (49, 39, 8, 4)
RECT = (150, 120, 90, 40)
YELLOW = 14
NOISE_ROWS = range(56, 66)  # far from the start: makes the level code larger, so it moves
SOUND_BLASTER_LINE = (160, 238, 120, 18)  # "Sound Blaster/" on the start screen
SONG_START_NOTES = 6  # the note writes by which the capture is known to hold a song's start
WORLD_MAP_SECONDS = 10  # the capture runs on for the world map's song


def edit_world_map(level):
    width = level["width"]
    back, fore = level["planes"][0], level["planes"][1]
    x0, y0, w, h = BLOCK
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            back[y * width + x] = CYAN_TILE
            fore[y * width + x] = 0
    used = sorted(set(back))
    seed = 12345
    for y in NOISE_ROWS:
        for x in range(width):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            back[y * width + x] = used[seed % len(used)]


def edit_title(path):
    # A frame in yellow around noise of yellow, black and white: noise codes
    # larger than the picture it covers, so the chunks after the title move
    # and the graphics header changes, which the game reads from KEEN4E.EXE.
    pic = read_png(path)
    indices = bytearray(pic.indices)
    x0, y0, w, h = RECT
    seed = 99
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            frame = x < x0 + 4 or x >= x0 + w - 4 or y < y0 + 4 or y >= y0 + h - 4
            indices[y * pic.width + x] = YELLOW if frame else (YELLOW, 0, 15)[(seed >> 16) % 3]
    write_indexed_png(path, pic.width, pic.height, indices, pic.palette)


def check_level_moved(shipped_maps, out_dir):
    """The grown level 0 stands after the end of the shipped map file, its
    header where it was: the map header (and so the executable's copy of
    it) needs no change, and the import writes no executable."""
    maphead = open(os.path.join(out_dir, "MAPHEAD.CK4"), "rb").read()
    (at,) = struct.unpack_from("<i", maphead, 2)
    maps = open(os.path.join(out_dir, "GAMEMAPS.CK4"), "rb").read()
    shipped = os.path.getsize(shipped_maps)
    planes = struct.unpack_from("<3i", maps, at)
    if len(maps) <= shipped or max(planes) < shipped:
        raise HarnessError("level 0 did not grow past its old space: planes at %s, map file %d bytes (shipped %d)"
                           % (planes, len(maps), shipped))
    if os.path.exists(os.path.join(out_dir, "KEEN4E.EXE")):
        raise HarnessError("the level import wrote KEEN4E.EXE although level 0 kept its header's place")
    return planes


def prepare(args, work):
    game = copy_game(os.path.join(args.data, "keen4"), os.path.join(work, "game"))
    maps = os.path.join(game, "GAMEMAPS.CK4")
    # The level edit: export, edit, import; the import must say that level 0 moved.
    run_export(args.export, "json", maps, os.path.join(work, "json"), "--levels", "0")
    edit_level_json(os.path.join(work, "json", "Level 0.json"), edit_world_map)
    # The grown level's planes no longer fit its place and go after the end
    # of the file; its header keeps its offset, which the game's own map
    # header (inside KEEN4E.EXE) names.
    run_export(args.export, "import", maps, os.path.join(work, "json"), os.path.join(work, "levels-out"))
    check_level_moved(os.path.join(args.data, "keen4", "GAMEMAPS.CK4"), os.path.join(work, "levels-out"))
    if args.leave_out != "levels":
        copy_over(os.path.join(work, "levels-out"), game)
    # The title edit, on the game as it now is.
    run_export(args.export, "graphics", maps, os.path.join(work, "gfx"))
    edit_title(os.path.join(work, "gfx", TITLE))
    out = run_export(args.export, "graphics-import", maps, os.path.join(work, "gfx"), os.path.join(work, "gfx-out"))
    if "KEEN4E.EXE" not in out:
        raise HarnessError("the graphics import did not write the executable:\n" + out)
    no_exe = ("KEEN4E.EXE",) if args.leave_out == "executable" else ()
    if args.leave_out != "graphics":
        copy_over(os.path.join(work, "gfx-out"), game, no_exe)
    # The songs, on the game as it now is: the audio header the game reads
    # from KEEN4E.EXE changes with the chunks' coded sizes.
    audio = os.path.join(work, "audio")
    run_export(args.export, "audio", maps, audio)
    songs, changed = detune_songs(audio, ".IMF", SONG_START_NOTES)
    out = run_export(args.export, "audio-import", maps, audio, os.path.join(work, "audio-out"))
    if out.count("Changed: ") != changed or "KEEN4E.EXE is written with the new AUDIOHHD.CK4 at 146416" not in out:
        raise HarnessError("audio-import did not take the %d detuned songs into the executable:\n%s" % (changed, out))
    if args.leave_out != "audio":
        copy_over(os.path.join(work, "audio-out"), game, no_exe)
    return game, songs, read_png(os.path.join(work, "gfx", TITLE)), read_png(os.path.join(work, "gfx", MENU_FRAME))


def play(game, songs, title, frame, shots):
    xvfb = Xvfb()
    try:
        box = DosBox(xvfb, game, "KEEN4E.EXE", shots, "keen4", adlib=True)
        try:
            magenta = (170, 0, 170)
            start = box.wait_for("the start screen", lambda s: colour_fraction(s, magenta) > 0.2, 120)
            # The hardware the game found: "Sound Blaster/AdLib" ticked, in
            # white (light magenta when it is missing).
            if colour_fraction(start, (255, 255, 255), SOUND_BLASTER_LINE, 1) < 0.1:
                raise HarnessError("the game found no Sound Blaster/AdLib (not ticked on its start screen)")
            # The id screen moves on to the title by itself after a while.
            id_screen = lambda s: colour_fraction(s, (85, 85, 85)) > 0.3  # noqa: E731
            # The title as edited: the rectangle and the rest of the picture.
            edited_title = lambda s: match_fraction(s, title, 2, RECT) > 0.95 and match_fraction(s, title, 2) > 0.9  # noqa: E731,E501
            # The capture runs from here to the world map (its keys would
            # choose a menu item later on). They may take the game on from
            # the start screen as well; otherwise space does.
            box.toggle_opl_capture()
            next_screens = {"the id screen": id_screen, "the edited title": edited_title}
            shown = box.wait_for_any(next_screens, 10, optional=True)[0]
            if shown is None:
                box.key("space")
                shown = box.wait_for_any(next_screens, 60)[0]
            if shown == "the id screen":
                box.key("space")
                box.wait_for("the edited title", edited_title, 60)
            box.key("space")
            on_menu = lambda s: match_fraction(s, frame, 2, (0, 0, 320, 24)) > 0.9  # noqa: E731
            main = box.wait_for("the main menu", on_menu, 60)
            box.key("Return")
            heading = (150, 96, 200, 24)  # "MAIN MENU", then "NEW GAME MENU"
            box.wait_for("the new game menu", lambda s: on_menu(s) and screens_match(s, main, heading) < 0.8, 60)
            box.key("Return")
            box.wait_for("the edited world map", world_map_shows_block, 120)
            time.sleep(WORLD_MAP_SECONDS)
            box.toggle_opl_capture()
            capture = box.opl_captures()[-1]
            shutil.copyfile(capture, os.path.join(shots, "..", "opl-capture.dro"))
            return check_songs(open(capture, "rb").read(), songs)
        finally:
            box.stop()
    finally:
        xvfb.stop()


def world_map_shows_block(screen):
    # Below the score box: the world map's green, and the light cyan block
    # covering a large part of the view.
    view = (0, 120, 640, 280)
    return colour_fraction(screen, GREEN, view) > 0.1 and colour_fraction(screen, LIGHT_CYAN, view) > 0.1


def main():
    return scenario_main(["levels", "graphics", "audio", "executable"], lambda args, work, shots: play(*prepare(args, work), shots),
                         "Keen 4 showed the edited title and world map and played the detuned %s (%.0f s); screenshots in %s",
                         ["keen4"])


if __name__ == "__main__":
    sys.exit(main())
