"""quillmap-export play runs the game itself: on Keen 4 as shipped, a
level-1 edit (a light cyan block beside Keen's start in Border Village)
must show under `play --level 1` with no key pressed; on Wolfenstein 3-D a
level-1 edit (the walls around the start in red brick) must show on floor
2 after the one key the sign-on screen waits for. play starts DOSBox
itself (through a wrapper that points it at the test's display and a
scratch HOME) and builds its copy under a scratch XDG_CACHE_HOME.

Usage: play_test.py EXPORT_PROGRAM DATA_DIR WORK_DIR"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_copy import edit_level_json, run_export  # noqa: E402
from dosbox_run import DosBox, HarnessError, Xvfb, scenario_main  # noqa: E402
from pictures import colour_fraction  # noqa: E402

LIGHT_CYAN = (85, 255, 255)
CYAN_TILE = 1085  # a 16x16 tile of light cyan alone


def keen_edit(level):
    # Every background cell around Keen's start in light cyan, the foreground cleared.
    width, back, fore, objects = level["width"], level["planes"][0], level["planes"][1], level["planes"][2]
    start = next(i for i, v in enumerate(objects) if v in (1, 2))  # Keen facing right or left
    sx, sy = start % width, start // width
    for y in range(max(0, sy - 6), min(level["height"], sy + 6)):
        for x in range(max(0, sx - 10), min(width, sx + 10)):
            back[y * width + x] = CYAN_TILE
            fore[y * width + x] = 0


def wolf_edit(level):
    # The walls of the rooms around the player's start (values 19-22) in red brick.
    width, walls, things = level["width"], level["planes"][0], level["planes"][1]
    start = next(i for i, v in enumerate(things) if 19 <= v <= 22)
    sx, sy = start % width, start // width
    for y in range(max(0, sy - 8), min(level["height"], sy + 8)):
        for x in range(max(0, sx - 8), min(width, sx + 8)):
            if 1 <= walls[y * width + x] <= 63:
                walls[y * width + x] = 17


def reddish(screen, region):
    from pictures import share
    return share(screen, lambda c: c[0] > c[1] + 40 and c[0] > c[2] + 40, region, step=3)


class Played(DosBox):
    """DOSBox as `play` starts it: the command runs quillmap-export play
    with --dosbox pointing at a wrapper that gives DOSBox the test's display."""

    def __init__(self, xvfb, command, shots_dir, name):
        self.command = command
        super().__init__(xvfb, "", "", shots_dir, name)

    def _start(self):
        wrapper = os.path.join(self.work, "dosbox-here")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nexec dosbox -noconsole \"$@\"\n")
        os.chmod(wrapper, 0o755)
        self.log = open(os.path.join(self.work, "dosbox.log"), "w")
        env = dict(self.env, XDG_CACHE_HOME=os.path.join(self.work, "cache"))
        self.started = time.time()
        self.proc = subprocess.Popen(self.command + ["--dosbox", wrapper], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT, cwd=self.work)


def play_game(args, work, shots, name, data, maps, edit, test, key=None):
    json_dir = os.path.join(work, name + "-edit")
    run_export(args.export, "json", os.path.join(args.data, data, maps), json_dir, "--levels", "1")
    edit_level_json(os.path.join(json_dir, "Level 1.json"), edit)
    xvfb = Xvfb()
    try:
        box = Played(xvfb, [os.path.abspath(args.export), "play", os.path.join(args.data, data, maps), json_dir, "--level", "1"],
                     shots, name)
        try:
            if key:
                box.wait_for("the sign-on screen", lambda s: colour_fraction(s, (0, 0, 0)) < 0.9, 120)
                time.sleep(2)
                box.key(key)
            box.wait_for("the edited level 1", test, 180)
            return "%s %.0f s" % (name, time.time() - box.started)
        finally:
            box.stop()
    finally:
        xvfb.stop()


def run(args, work, shots):
    keen = play_game(args, work, shots, "keen4", "keen4", "GAMEMAPS.CK4", keen_edit,
                     lambda s: colour_fraction(s, LIGHT_CYAN, (0, 40, 640, 300)) > 0.3)
    in_game = lambda s: colour_fraction(s, (0, 65, 65)) > 0.2  # noqa: E731  the border around the view
    wolf = play_game(args, work, shots, "wolf3d", "wolf3d", "GAMEMAPS.WL1", wolf_edit,
                     lambda s: in_game(s) and reddish(s, (90, 40, 460, 200)) > 0.2, key="Return")
    return [keen, wolf]


def main():
    return scenario_main([], run, "play showed the edited level 1 from the command to the screen: %s (%.0f s); screenshots in %s",
                         ["keen4", "wolf3d"])


if __name__ == "__main__":
    sys.exit(main())
