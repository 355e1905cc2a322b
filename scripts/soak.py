#!/usr/bin/env python3
"""Headless soak of the game: long runs that play every level content of the theme scenes over and
over through the HUD alone, with the process's resident memory sampled and required flat.

Each level gets two runs:
  - quits, over and over: full throttle for a moment in the first cycle, then pause, home, "yes",
    and the fail screen's retry, each cycle starting as the level (re)loads;
  - a crash: the autopilot rides at full throttle until the ride fails by itself where the level
    punishes speed (a derailment, or the countdown), which ends that run.
The quit run ends through the menu: the fail screen's home, the back key, and the exit popup's
"yes", which ends the game by itself; a run that ends any other way, or with an error, fails the
soak. A further
run loops through the menu: a level, quit, the menu, the theme page and the level page, which
starts the level again, over and over.

Memory: VmRSS is sampled while a run goes. The first quarter of the run is the warm-up; the peak of
the last half of the rest may exceed the peak of its first half by at most 2 MiB + 2 %.

  scripts/soak.py                  # an hour: rounds over every level until it is up (on build/)
  scripts/soak.py --minutes 5
  scripts/soak.py --short          # CI: a short run of the first level of each theme scene, and a
                                   # short menu loop
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

FRAME = 1 / 60
THROTTLE = "Hud/Verticalset/Verticalbutton"
HUD_CAM = "Hud/Cam"
FAIL_SET = "Hud/Levelfailset/Canvasset/"
OFFSETS = {1: 0, 2: 21, 3: 42, 4: 63}

# Times in seconds from the press that (re)loads the level: its controls show 5 s after it loads.
DRIVE = 6.0
PAUSE, HOME, QUIT_YES = 8.5, 9.5, 10.5
AFTER_FAIL_SHOWS = 3.5  # the fail screen has slid in and takes presses
QUIT_FAILS = QUIT_YES + 0.5
QUIT_PERIOD = QUIT_FAILS + AFTER_FAIL_SHOWS
CRASH_SECONDS = 300  # the longest a full-throttle run may take to fail


class Script:
    def __init__(self):
        self.events = []

    def tap(self, at, obj, camera=None):
        for dt, kind in ((0, "press"), (0.1, "release")):
            e = {"at": round(at + dt, 4), "type": kind, "object": obj}
            if camera:
                e["camera"] = camera
            self.events.append(e)

    def key(self, at, name):
        self.events.append({"at": round(at, 4), "type": "key_down", "key": name})
        self.events.append({"at": round(at + 0.1, 4), "type": "key_up", "key": name})

    def throttle(self, at, up):
        self.events.append({"at": round(at, 4), "type": "press", "object": THROTTLE, "camera": HUD_CAM})
        for dt, kind in ((0.1, "move"), (0.2, "release")):
            self.events.append({"at": round(at + dt, 4), "type": kind, "object": THROTTLE,
                                "camera": HUD_CAM, "offset": [0, 2.5 if up else -2.5, 0]})

    def full_throttle(self, at):
        self.throttle(at, True)

    def ride_out(self, at):
        """Full throttle, with a brake after 11 s that lets a train held at a station go."""
        self.throttle(at, True)
        self.throttle(at + 11, False)
        self.throttle(at + 12, True)

    def quit_to_fail_screen(self, start, drive=True):
        if drive:
            self.full_throttle(start + DRIVE)
        self.tap(start + PAUSE, "Hud/Pause", HUD_CAM)
        self.tap(start + HOME, "Hud/Pauseset/pausesetcanvas/Homebutton")
        self.tap(start + QUIT_YES, "Hud/Quitpage/Exityes", HUD_CAM)
        return start + QUIT_PERIOD

    def end_through_the_menu(self, at):
        """From the fail screen: home, the back key in the menu, and the exit popup's yes."""
        self.tap(at, FAIL_SET + "Homebutton")
        self.key(at + 2.0, "escape")
        self.tap(at + 3.0, "Exitpopup/Exitinnonet/Panel/Yes")
        return at + 4.0

    def write(self, path):
        with open(path, "w") as f:
            json.dump({"screen": [1280, 720], "events": self.events}, f)


class Soak:
    def __init__(self, args):
        self.coaster = os.path.join(args.build, "app", "coaster")
        self.content = ["--content", args.content] if args.content else []
        self.work = tempfile.mkdtemp(prefix="coaster-soak-")
        self.failures = []

    def run(self, name, args, capture=True):
        cmd = [self.coaster, "--headless", "--coaster", "0", "--save", os.path.join(self.work, "p.db")]
        return subprocess.run(cmd + self.content + args, capture_output=capture, text=True)

    def level_args(self, theme, index):
        offset = OFFSETS[theme]
        return ["--scene", f"Theme{theme}", "--theme", str(theme), "--offset", str(offset),
                "--level", str(offset + max(index, 1)), "--level-index", str(index)]

    def level_count(self, theme):
        dump = os.path.join(self.work, "levels.json")
        r = self.run("levels", ["--scene", f"Theme{theme}", "--frames", "1", "--dump", dump])
        if r.returncode != 0:
            self.fail(f"Theme{theme}: the scene does not open: {r.stderr.strip()}")
            return 0
        with open(dump) as f:
            objects = json.load(f)["objects"]
        for o in objects:
            for c in o["components"]:
                if c["type"] == "Enablelevel":
                    return len(c["fields"]["Alllevels"])
        return 0

    def level_script(self, cycles):
        """Quit and retry, over and over: a short drive in the first cycle, then none, since a
        retry restarts at the save point the drive may have passed."""
        s = Script()
        # The run starts in the level; the first cycle is a quit without driving.
        start = s.quit_to_fail_screen(-0.5, drive=False)
        for k in range(cycles):
            s.tap(start, FAIL_SET + "Retrybutton")
            start = s.quit_to_fail_screen(start, drive=k == 0)
        return s, s.end_through_the_menu(start)

    def menu_script(self, cycles):
        s = Script()
        start = -0.5  # the level was loaded as the run began
        for _ in range(cycles):
            at = s.quit_to_fail_screen(start)
            s.tap(at, FAIL_SET + "Homebutton")
            s.tap(at + 2.0, "Menu/Play")
            s.tap(at + 2.5, "Themepage/Panel/Allthemes/Theme1")
            start = at + 3.0
            s.tap(start, "Levelpage/Levels1/Levelset/Level1")
        return s, s.end_through_the_menu(s.quit_to_fail_screen(start))

    def ride(self, name, args, script, seconds):
        """Plays `script`, or with none the autopilot at full throttle, which ends the run when the
        ride fails (or when the run's time is up)."""
        if script:
            path = os.path.join(self.work, "soak_input.json")
            script.write(path)
            driver = ["--input", path]
        else:
            driver = ["--autopilot", "--autopilot-mistake", "full-throttle"]
        cmd = [self.coaster, "--headless", "--coaster", "0", "--save", os.path.join(self.work, "p.db"),
               "--seconds", f"{seconds + 5:.1f}"] + driver + self.content + args
        t0 = time.monotonic()
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        samples = []
        while p.poll() is None:
            rss = rss_kib(p.pid)
            if rss:
                samples.append(rss)
            time.sleep(0.02)
        out, err = p.communicate()
        wall = time.monotonic() - t0
        verdict = memory_verdict(samples)
        ok = p.returncode == 0 and (not script or "the game ended itself there" in out)
        print(f"soak: {name}: {seconds:.0f} s of play in {wall:.1f} s, {len(samples)} samples, {verdict[1]}"
              + ("" if ok else f": FAILED (exit {p.returncode})"), flush=True)
        if not ok:
            self.fail(f"{name}: exit {p.returncode}; {err.strip() or out.strip()}")
        if not verdict[0]:
            self.fail(f"{name}: memory grew: {verdict[1]}")

    def fail(self, why):
        print("soak: " + why, file=sys.stderr, flush=True)
        self.failures.append(why)


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def memory_verdict(samples):
    rest = samples[len(samples) // 4:]
    if len(rest) < 8:
        return True, "too short a run to judge memory"
    first, last = max(rest[: len(rest) // 2]), max(rest[len(rest) // 2:])
    allowed = 2048 + first * 0.02
    text = f"peak memory {first / 1024:.1f} MiB, then {last / 1024:.1f} MiB"
    return last - first <= allowed, text


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--build", default=os.environ.get("COASTER_BUILD_DIR", os.path.join(root, "build")),
                    help="the build folder, built by scripts/setup.sh (default: build)")
    ap.add_argument("--content", help="the content folder (default: the game's own)")
    ap.add_argument("--minutes", type=float, default=60, help="how long to go on with rounds (default 60)")
    ap.add_argument("--cycles", type=int, default=200, help="cycles per level run (default 200)")
    ap.add_argument("--short", action="store_true", help="one short round: the first level of each theme")
    args = ap.parse_args()
    soak = Soak(args)
    if not os.access(soak.coaster, os.X_OK):
        print(f"soak: no game at {soak.coaster}; build it first (scripts/setup.sh)", file=sys.stderr)
        return 2
    cycles = 8 if args.short else args.cycles
    levels = []
    for theme in range(1, 5):
        n = soak.level_count(theme)
        print(f"soak: Theme{theme} holds {n} level content{'s' if n != 1 else ''}", flush=True)
        levels += [(theme, i) for i in range(min(n, 1) if args.short else n)]
    end = time.monotonic() + args.minutes * 60
    rounds = 0
    while not soak.failures:
        for theme, index in levels:
            name = f"Theme{theme} level content {index}"
            script, seconds = soak.level_script(cycles)
            soak.ride(f"{name}, quit and retry", soak.level_args(theme, index), script, seconds)
            soak.ride(f"{name}, crash at full throttle", soak.level_args(theme, index), None, CRASH_SECONDS)
        script, seconds = soak.menu_script(max(cycles // 2, 3))
        soak.ride("level and menu loop", soak.level_args(1, 1), script, seconds)
        rounds += 1
        if args.short or time.monotonic() > end:
            break
    shutil.rmtree(soak.work, ignore_errors=True)
    print(f"soak: {rounds} round{'s' if rounds != 1 else ''}, "
          + (f"{len(soak.failures)} failure(s)" if soak.failures else "no failures"), flush=True)
    return 1 if soak.failures else 0


if __name__ == "__main__":
    sys.exit(main())
