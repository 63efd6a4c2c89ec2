"""Wolfenstein 3-D runs what quillmap writes: the room around the start of
E1M1 is rebuilt in red brick through the JSON export and `import`, the red
brick wall textures get a yellow upper half and the pistol's ready frame
turns bright green through the page-file export and `graphics-import`,
every song is detuned (the lowest bit of each note's frequency flipped) in
the audio export's BIN files and brought back with `audio-import`, the
written files are copied over a copy of the game, and the game, run under
DOSBox with a Sound Blaster 16, must show red and yellow brick where the
shipped level has blue stone and a door, hold a green pistol at the bottom
of the view from the start, and play the detuned notes: DOSBox's raw OPL
capture, taken from the start screen into E1M1, holds the start of a
detuned song and of no shipped one.

Usage: wolf3d_test.py EXPORT_PROGRAM DATA_DIR WORK_DIR [--leave-out levels|walls|sprites|audio]
(--leave-out copies that import's files not over the game, or for walls
and sprites leaves that edit out of the written page file: the run must
fail.)"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_copy import copy_game, copy_over, edit_level_json, run_export  # noqa: E402
from dosbox_run import DosBox, HarnessError, Xvfb, scenario_main  # noqa: E402
from pictures import colour_fraction, read_png, share, write_indexed_png  # noqa: E402
from opl_capture import check_songs, detune_songs  # noqa: E402

START = (29, 57)  # the player's start in E1M1, facing east towards a door
ROOM = (22, 50, 16, 13)  # the cells around it whose walls become red brick
BLUE_STONE, DOOR, RED_BRICK = (8, 9), (90, 91), 17
# Red brick's two page-file walls (its light and its dark side), whose top
# halves are painted yellow: the game draws E1M1's room in both.
RED_BRICK_WALLS = ("wall32.png", "wall33.png")
YELLOW = (252, 252, 0)
# The page file's last 20 sprites are the player's weapons, five frames
# each: knife, pistol, machine gun, chain gun. The pistol's first frame is
# the one held ready, drawn at the bottom centre of the view from the start.
WEAPON_SPRITES, PISTOL_READY = 20, 5
GREEN = (0, 252, 0)  # nowhere else in E1M1's start view
WEAPON = (270, 190, 100, 90)  # around the pistol, at the bottom centre of the view
VIEW = (90, 40, 460, 110)  # the upper part of the 3-D view: the walls' upper halves
LOWER_VIEW = (90, 160, 180, 60)  # the walls' lower halves, left of the pistol
SOUND_BLASTER_LIGHT = (332, 302, 20, 4)  # on the start screen, left of "SOUND BLASTER"
# A song's start, by which the capture is known to hold it: its first note
# writes, one after another (six different ones in any song but exact
# values: the detuned and the shipped song are told apart).
SONG_START_NOTES = 6
# The capture runs on for a few seconds at the menu (its song's start) and
# in E1M1 (its song plays its sixth note after eleven seconds).
MENU_SECONDS = 4
IN_LEVEL_SECONDS = 16


def edit_room(level):
    width, walls = level["width"], level["planes"][0]
    x0, y0, w, h = ROOM
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if walls[y * width + x] in BLUE_STONE + DOOR:
                walls[y * width + x] = RED_BRICK


def read_palette_picture(path, colour):
    """The picture and its palette's entry nearest `colour`."""
    pic = read_png(path)
    if pic.indices is None:
        raise HarnessError(path + ": not a palette picture")
    return pic, min(range(len(pic.palette)), key=lambda i: sum(abs(a - b) for a, b in zip(pic.palette[i], colour)))


def paint_sprite(path, colour):
    """Every drawn pixel of the sprite (palette entry 255 is transparent) in
    the palette's entry nearest `colour`."""
    pic, index = read_palette_picture(path, colour)
    indices = bytes(v if v == 255 else index for v in pic.indices)
    if indices == pic.indices:
        raise HarnessError(path + ": an empty sprite")
    write_indexed_png(path, pic.width, pic.height, indices, pic.palette)


def pistol_ready_sprite(gfx):
    """The exported file of the pistol's ready frame, counted from the last sprite."""
    numbers = sorted(int(n[6:-4]) for n in os.listdir(gfx) if n.startswith("sprite") and n.endswith(".png"))
    if len(numbers) < WEAPON_SPRITES:
        raise HarnessError("the graphics export wrote %d sprites, fewer than the weapons alone" % len(numbers))
    return os.path.join(gfx, "sprite%d.png" % numbers[-WEAPON_SPRITES + PISTOL_READY])


def paint_top_half(path, colour):
    """The wall's upper 32 rows in the palette's entry nearest `colour`."""
    pic, index = read_palette_picture(path, colour)
    indices = bytearray(pic.indices)
    indices[:pic.width * (pic.height // 2)] = bytes([index]) * (pic.width * (pic.height // 2))
    write_indexed_png(path, pic.width, pic.height, indices, pic.palette)


def yellowish(screen, region):
    return share(screen, lambda c: c[0] > 180 and c[1] > 180 and c[2] < 120, region)


def greenish(screen, region):
    return share(screen, lambda c: c[1] > 180 and c[0] < 90 and c[2] < 90, region)


def reddish(screen, region):
    return share(screen, lambda c: c[0] > c[1] + 40 and c[0] > c[2] + 40, region, step=3)


def prepare(args, work):
    game = copy_game(os.path.join(args.data, "wolf3d"), os.path.join(work, "game"))
    maps = os.path.join(game, "GAMEMAPS.WL1")
    run_export(args.export, "json", maps, os.path.join(work, "json"), "--levels", "0")
    edit_level_json(os.path.join(work, "json", "Level 0.json"), edit_room)
    run_export(args.export, "import", maps, os.path.join(work, "json"), os.path.join(work, "levels-out"))
    if args.leave_out != "levels":
        copy_over(os.path.join(work, "levels-out"), game)
    # The red brick walls half yellow and the pistol green, through the
    # page-file export (one page file holds both: leaving one out is
    # leaving its painted file out of the import).
    gfx = os.path.join(work, "gfx")
    run_export(args.export, "graphics", maps, gfx)
    if args.leave_out != "walls":
        for name in RED_BRICK_WALLS:
            paint_top_half(os.path.join(gfx, name), YELLOW)
    if args.leave_out != "sprites":
        paint_sprite(pistol_ready_sprite(gfx), GREEN)
    out = run_export(args.export, "graphics-import", maps, gfx, os.path.join(work, "gfx-out"))
    if "VSWAP.WL1" not in out:
        raise HarnessError("graphics-import did not write VSWAP.WL1:\n" + out)
    copy_over(os.path.join(work, "gfx-out"), game)
    # Every song detuned, whichever the menu and E1M1 play.
    audio = os.path.join(work, "audio")
    run_export(args.export, "audio", maps, audio)
    songs, changed = detune_songs(audio, ".WLF", SONG_START_NOTES)
    out = run_export(args.export, "audio-import", maps, audio, os.path.join(work, "audio-out"))
    if out.count("Changed: ") != changed:
        raise HarnessError("audio-import did not take all %d detuned songs:\n%s" % (changed, out))
    if args.leave_out != "audio":
        copy_over(os.path.join(work, "audio-out"), game)
    return game, songs


def play(game, songs, shots):
    xvfb = Xvfb()
    try:
        box = DosBox(xvfb, game, "WOLF3D.EXE", shots, "wolf3d", adlib=True)
        try:
            dark_red, red, grey = (89, 0, 0), (138, 0, 0), (56, 56, 56)
            start = box.wait_for("the start screen", lambda s: colour_fraction(s, dark_red) > 0.2 and
                                 colour_fraction(s, (154, 0, 0)) > 0.03, 120)
            # The game lights the card it found: the Sound Blaster, whose OPL
            # chip plays the music (the AdLib light is for an AdLib alone).
            if yellowish(start, SOUND_BLASTER_LIGHT) < 0.5:
                raise HarnessError("the game found no Sound Blaster (its light is off)")
            # The capture runs from here (its keys cannot go in later: Ctrl
            # chooses a menu item), through the menu, into E1M1's song.
            box.toggle_opl_capture()
            time.sleep(1)
            box.key("Return")
            # The rating screen and the title move on by themselves (the
            # title to the demo, where a key opens the menu as well).
            rating = lambda s: colour_fraction(s, dark_red) < 0.05 and colour_fraction(s, (0, 0, 0)) < 0.5  # noqa: E731
            title = lambda s: colour_fraction(s, grey) > 0.15  # noqa: E731
            menu = lambda s: colour_fraction(s, red) > 0.35 and colour_fraction(s, dark_red) > 0.25  # noqa: E731
            shown = box.wait_for_any({"the rating screen": rating, "the title": title}, 60)[0]
            if shown == "the rating screen":
                box.key("Return")
                box.wait_for_any({"the title": title, "the menu": menu}, 60)
            # Wherever the game is now (title or demo), a key opens the menu.
            if box.wait_for_any({"the menu": menu, "the title or the demo": lambda s: True}, 60)[0] != "the menu":
                box.key("Return")
                box.wait_for("the menu", menu, 60)
            time.sleep(MENU_SECONDS)
            for _ in range(5):  # from "Read This!" up to "New Game"
                box.key("Up")
                time.sleep(0.4)
            box.key("Return")
            box.wait_for("the episodes", lambda s: colour_fraction(s, dark_red) > 0.45 and
                         colour_fraction(s, (4, 113, 0)) > 0.05, 60)
            box.key("Return")
            box.wait_for("the difficulty", lambda s: colour_fraction(s, red) > 0.6, 60)
            box.key("Return")
            in_game = lambda s: colour_fraction(s, (0, 65, 65)) > 0.2  # noqa: E731  the border around the view
            view = box.wait_for("E1M1 in red and yellow brick", lambda s: in_game(s) and yellowish(s, VIEW) > 0.2 and
                                reddish(s, LOWER_VIEW) > 0.2, 120)
            if greenish(view, WEAPON) < 0.1:
                raise HarnessError("the pistol at the bottom of the view is not green (%.1f %% of its area)"
                                   % (100 * greenish(view, WEAPON)))
            time.sleep(IN_LEVEL_SECONDS)
            box.toggle_opl_capture()
            captures = box.opl_captures()
            shutil.copyfile(captures[-1], os.path.join(shots, "..", "opl-capture.dro"))
            played = check_songs(open(captures[-1], "rb").read(), songs)
        finally:
            box.stop()
    finally:
        xvfb.stop()
    return played


def main():
    return scenario_main(["levels", "walls", "sprites", "audio"], lambda args, work, shots: play(*prepare(args, work), shots),
                         "Wolfenstein 3-D showed the edited level and played the detuned %s (%.0f s); screenshots in %s",
                         ["wolf3d"])


if __name__ == "__main__":
    sys.exit(main())
