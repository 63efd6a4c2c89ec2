"""The game copied into a scratch directory, quillmap-export run on it, and
the files an import wrote copied over the copy."""

import json
import os
import shutil
import stat
import subprocess

from dosbox_run import HarnessError


def copy_game(source, dest):
    """A writable copy of the game directory `source` (the original stays untouched)."""
    if os.path.exists(dest):
        shutil.rmtree(dest)
    shutil.copytree(source, dest)
    for name in os.listdir(dest):
        path = os.path.join(dest, name)
        os.chmod(path, os.stat(path).st_mode | stat.S_IWUSR)
    os.chmod(dest, os.stat(dest).st_mode | stat.S_IWUSR)
    return dest


def copy_over(out_dir, game, leave_out=()):
    """Every file an import wrote (but those named in `leave_out`), over the
    game's file of the same name in any case."""
    existing = {name.upper(): name for name in os.listdir(game)}
    for name in os.listdir(out_dir):
        if name.upper() in leave_out:
            continue
        target = os.path.join(game, existing.get(name.upper(), name))
        shutil.copyfile(os.path.join(out_dir, name), target)


def run_export(program, command, *args):
    """Runs one quillmap-export command; its standard output, or HarnessError with both outputs."""
    proc = subprocess.run([program, command, *args], capture_output=True, text=True, timeout=600)
    if proc.returncode != 0:
        raise HarnessError("quillmap-export %s failed (%d):\n%s%s" % (command, proc.returncode, proc.stdout,
                                                                       proc.stderr))
    return proc.stdout


def edit_level_json(path, edit):
    with open(path) as f:
        level = json.load(f)
    edit(level)
    with open(path, "w") as f:
        json.dump(level, f)
