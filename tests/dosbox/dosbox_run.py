"""Runs a DOS game under DOSBox on a private Xvfb display: presses keys in
its window, takes screenshots and waits for expected screens with a
timeout, so that a slow, loaded machine only makes the run longer."""

import argparse
import os
import random
import shutil
import subprocess
import tempfile
import time

from pictures import parse_xwd, write_png

DOSBOX_CONF = """[sdl]
output=surface
fullscreen=false
[dosbox]
machine=svga_s3
captures={captures}
[cpu]
core=normal
cycles=fixed 30000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype={sbtype}
oplmode={oplmode}
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[autoexec]
mount c "{folder}"
c:
{program}
"""


class HarnessError(Exception):
    pass


# What the runs need besides Python (scripts/setup-debian.sh installs them).
TOOLS = ("dosbox", "Xvfb", "xdotool", "xwd")
SKIPPED = 77  # the exit status ctest takes as a skipped test


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def fresh_work_dir(work, parts):
    """The work directory with the named parts of an earlier run removed."""
    os.makedirs(work, exist_ok=True)
    for part in parts:
        shutil.rmtree(os.path.join(work, part), ignore_errors=True)
    return work


def _display_free(n):
    return not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n)


class Xvfb:
    """A virtual display of its own: a free number, picked per run."""

    def __init__(self, first=None):
        rng = random.Random(os.getpid() ^ int(time.time() * 1000))
        base = first if first is not None else rng.randrange(200, 900)
        for tries in range(40):
            n = base + tries * 7
            if not _display_free(n):
                continue
            proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "800x600x24", "-noreset", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 20
            while time.time() < deadline and proc.poll() is None:
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    self.number, self.proc = n, proc
                    self.display = ":%d" % n
                    return
                time.sleep(0.1)
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        raise HarnessError("no Xvfb display could be started")

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class DosBox:
    """DOSBox running `program` from `folder` (mounted as C:) on `xvfb`;
    with `adlib`, a Sound Blaster 16 with its OPL chip emulated (silently:
    the mixer still runs without a sound device), whose register writes
    capture_opl() records."""

    def __init__(self, xvfb, folder, program, shots_dir, name, adlib=False):
        self.xvfb, self.shots_dir, self.name = xvfb, shots_dir, name
        self.work = tempfile.mkdtemp(prefix="dosbox-")
        self.captures = os.path.join(self.work, "captures")
        os.makedirs(self.captures)
        # DOSBox keeps its own settings under HOME: a scratch one, never the user's.
        self.env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER="dummy", HOME=self.work)
        self.conf = os.path.join(self.work, "dosbox.conf")
        with open(self.conf, "w") as f:
            f.write(DOSBOX_CONF.format(folder=folder, program=program, captures=self.captures,
                                       sbtype="sb16" if adlib else "none", oplmode="opl2" if adlib else "none"))
        self.proc = None
        self.shot_count = 0
        # DOSBox sometimes fails to open its window on a busy display: start again.
        for attempt in range(3):
            self._start()
            self.window = self._find_window(30)
            if self.window:
                return
            self._kill()
        raise HarnessError("DOSBox did not open its window (log: %s)" % self._log_tail())

    def _start(self):
        self.log = open(os.path.join(self.work, "dosbox.log"), "w")
        self.proc = subprocess.Popen(["dosbox", "-conf", self.conf, "-noconsole"], env=self.env, stdout=self.log,
                                     stderr=subprocess.STDOUT, cwd=self.work)

    def _log_tail(self):
        try:
            return open(os.path.join(self.work, "dosbox.log")).read()[-600:]
        except OSError:
            return ""

    def _xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=30)

    def _find_window(self, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline and self.proc.poll() is None:
            found = self._xdotool("search", "--name", "^DOSBox").stdout.split()
            if found:
                return found[0]
            time.sleep(0.3)
        return None

    def key(self, name):
        if self.proc.poll() is not None:
            raise HarnessError("DOSBox ended (log: %s)" % self._log_tail())
        self._xdotool("key", "--window", self.window, name)

    def toggle_opl_capture(self):
        """Starts or stops DOSBox's raw OPL capture (its Ctrl+Alt+F7)."""
        self.key("ctrl+alt+F7")

    def opl_captures(self, timeout=30):
        """The raw OPL captures DOSBox has written (paths), once one is there
        and no longer growing."""
        deadline = time.time() + timeout
        sizes = None
        while time.time() < deadline:
            found = sorted(os.path.join(self.captures, n) for n in os.listdir(self.captures) if n.endswith(".dro"))
            now = [os.path.getsize(f) for f in found]
            if found and now == sizes:
                return found
            sizes = now
            time.sleep(1)
        raise HarnessError("DOSBox wrote no OPL capture within %d s (log: %s)" % (timeout, self._log_tail()))

    def screenshot(self):
        """The DOSBox window as a Picture (the display's top left corner, where
        the window opens without a window manager)."""
        geometry = self._xdotool("getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        w, h = int(values.get("WIDTH", 640)), int(values.get("HEIGHT", 400))
        x, y = int(values.get("X", 0)), int(values.get("Y", 0))
        dump = subprocess.run(["xwd", "-root", "-silent", "-display", self.xvfb.display], capture_output=True,
                              timeout=60).stdout
        return parse_xwd(dump, (x, y, w, h))

    def save(self, picture, label):
        self.shot_count += 1
        path = os.path.join(self.shots_dir, "%s-%02d-%s.png" % (self.name, self.shot_count, label))
        write_png(path, picture)
        return path

    def wait_for(self, what, test, timeout, poll=0.5, settle=0.7):
        """Screenshots until test(picture) holds; the picture that did, or
        HarnessError naming the last screenshot when `timeout` seconds pass."""
        return self.wait_for_any({what: test}, timeout, poll, settle)[1]

    def wait_for_any(self, screens, timeout, poll=0.5, settle=0.7, optional=False):
        """Screenshots until one of the screens {name: test} shows, for a game
        that moves on by itself when a screen is kept waiting: (name, picture);
        (None, last picture) when `optional` and none showed in time."""
        deadline = time.time() + timeout
        last = None
        what = " or ".join(screens)
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise HarnessError("DOSBox ended while waiting for %s (log: %s)" % (what, self._log_tail()))
            last = self.screenshot()
            for name, test in screens.items():
                if test(last):
                    self.save(last, name.replace(" ", "-"))
                    # A screen drawn in steps takes keys only once it is complete.
                    time.sleep(settle)
                    return name, last
            time.sleep(poll)
        if optional:
            return None, last
        path = self.save(last, "timeout") if last else "none"
        raise HarnessError("the game did not show %s within %d s; last screenshot: %s" % (what, timeout, path))

    def _kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc:
            self.log.close()

    def stop(self):
        self._kill()
        shutil.rmtree(self.work, ignore_errors=True)


PARTS = ("game", "json", "levels-out", "gfx", "gfx-out", "audio", "audio-out", "screenshots")


def missing_data(data, sets):
    """The line that says which of the real game data sets are not in data,
    or None when all are."""
    missing = [s for s in sets if not os.path.isdir(os.path.join(data, s))]
    if not missing:
        return None
    return "needs the real game data in %s (%s)" % (data, ", ".join(missing))


def scenario_main(leave_out, run, done, data_sets):
    """The command line of a game's scenario: EXPORT_PROGRAM DATA_DIR WORK_DIR
    [--leave-out PART]. run(args, work, shots) prepares and plays it and gives
    the songs heard; done is the success line, formatted with those songs,
    the seconds taken and the screenshots' folder. Without the data sets it
    plays (folders of DATA_DIR) the scenario is skipped, or fails when
    QUILLMAP_REQUIRE_DATA is set, as for the unit tests."""
    parser = argparse.ArgumentParser()
    parser.add_argument("export")
    parser.add_argument("data")
    parser.add_argument("work")
    parser.add_argument("--leave-out", choices=leave_out)
    args = parser.parse_args()
    missing = missing_data(args.data, data_sets)
    if missing:
        if os.environ.get("QUILLMAP_REQUIRE_DATA", "0") not in ("", "0"):
            print("FAILED: %s (QUILLMAP_REQUIRE_DATA is set)" % missing)
            return 1
        print("SKIPPED: " + missing)
        return SKIPPED
    if missing_tools():
        print("SKIPPED: %s not installed (scripts/setup-debian.sh installs them)" % ", ".join(missing_tools()))
        return SKIPPED
    started = time.time()
    work = fresh_work_dir(os.path.abspath(args.work), PARTS)
    shots = os.path.join(work, "screenshots")
    os.makedirs(shots, exist_ok=True)
    try:
        played = run(args, work, shots)
    except HarnessError as e:
        print("FAILED: %s" % e)
        return 1
    print(done % (", ".join(played), time.time() - started, shots))
    return 0
