#!/usr/bin/python3
"""TarnPlayer asked to play a store from a moment, driven the way a screen reader sees it: four windows
read their pictures' times in step, a double click shows one window alone and the next brings the four
back. (The grid's right-click menu is a pop-up, which Qt keeps out of the tree; the grid tests check it.)

  play_from_time.py TARNPLAYER STORE "YYYY-MM-DD HH:MM:SS"   (inside a session bus and an X server)
"""
import datetime
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from open_store import check, find, start_program, walk  # noqa: E402

import open_store  # noqa: E402

TIME_FORMAT = "%Y-%m-%d %H:%M:%S"


def shown_times(app):
    """The time each window's title bar shows, by window name."""
    times = {}
    for n in range(1, 5):
        frame = find(app, "frame", lambda node, n=n: node.name == "Window %d" % n, timeout=5)
        if frame is None:
            continue
        for node in walk(frame):
            try:
                times[n] = datetime.datetime.strptime(node.name, TIME_FORMAT)
                break
            except (ValueError, TypeError):
                continue
    return times


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def double_click(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click",
                    "--repeat", "2", "--delay", "80", "1"], check=False)


def main():
    program, store, start = sys.argv[1], sys.argv[2], datetime.datetime.strptime(sys.argv[3], TIME_FORMAT)
    player, app = start_program([program, store, "--time", sys.argv[3]])
    try:
        if app is None:
            return

        deadline = time.time() + 30
        times = {}
        while time.time() < deadline and len(times) < 4:
            app.clear_cache()
            times = shown_times(app)
            time.sleep(0.5)
        check(len(times) == 4, "four windows show their pictures' times (%s)" % times)
        if len(times) < 4:
            return
        for sample in range(3):
            app.clear_cache()
            times = shown_times(app)
            values = list(times.values())
            check(max(values) - min(values) <= datetime.timedelta(seconds=1),
                  "sample %d: the four windows are within a second of each other" % sample)
            check(all(start <= t < start + datetime.timedelta(minutes=1) for t in values),
                  "sample %d: they play from the time asked for" % sample)
            time.sleep(1)

        first = find(app, "frame", lambda n: n.name == "Window 1")
        second_surface = find(app, "filler", lambda n: n.name == "Window 2")
        double_click(second_surface)
        time.sleep(1.5)
        app.clear_cache()
        check(not showing(first), "a double click on window 2 leaves window 1 out")
        double_click(second_surface)
        time.sleep(1.5)
        app.clear_cache()
        check(showing(first), "a second double click brings the four windows back")

    finally:
        player.terminate()
        player.wait(timeout=20)


if __name__ == "__main__":
    main()
    print("%d failed" % open_store.failures)
    sys.exit(1 if open_store.failures else 0)
