#!/usr/bin/python3
"""TarnPlayer started on a store, driven the way a screen reader sees it: the period edit names the newest
recording's day, and in the calendar of its drop-down that day is described as holding recordings.

  open_store.py TARNPLAYER STORE DAY   (DAY as yyyy-mm-dd; run inside a session bus and an X server)
"""
import datetime
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

failures = 0


def check(condition, what):
    global failures
    print("%s: %s" % ("PASS" if condition else "FAIL", what), flush=True)
    failures += 0 if condition else 1


def walk(node):
    try:
        yield node
        for i in range(node.childCount):
            yield from walk(node.getChildAtIndex(i))
    except Exception:  # a node that went away while it was read
        return


def find(root, role, match, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        # Windows that open later, such as a drop-down, are seen only once the tree is read afresh.
        root.clear_cache()
        for node in walk(root):
            try:
                if node.getRoleName() == role and match(node):
                    return node
            except Exception:
                pass
        time.sleep(0.3)
    return None


def find_application(name, timeout=60.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.name == name:
                return child
        time.sleep(0.5)
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def wait_for_text(node, wanted, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline and text_of(node) != wanted:
        time.sleep(0.3)
    return text_of(node)


def private_accessibility_bus():
    """The accessibility bus's socket lives in the runtime folder, which defaults to one per user: journeys
    running side by side would meet on one bus. Each gets a folder of its own before the bus starts."""
    from gi.repository import Gio, GLib
    runtime = tempfile.mkdtemp(prefix="journey-runtime-")
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "UpdateActivationEnvironment", GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": runtime},)),
                  None, Gio.DBusCallFlags.NONE, -1, None)
    os.environ["XDG_RUNTIME_DIR"] = runtime


# The home folder the program was started with, where it keeps its settings and exports.
program_home = None


def start_program(command):
    """Starts the program with a home of its own and finds it in the accessibility tree."""
    private_accessibility_bus()
    global program_home
    home = tempfile.mkdtemp(prefix="journey-home-")
    program_home = home
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    player = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus and registry
    time.sleep(1)
    app = find_application("TarnPlayer")
    check(app is not None, "TarnPlayer shows up in the accessibility tree")
    return player, app


def main():
    program, store, day = sys.argv[1], sys.argv[2], datetime.date.fromisoformat(sys.argv[3])
    player, app = start_program([program, store])
    try:
        if app is None:
            return
        period = find(app, "text", lambda n: n.name == "Search period" and n.getState().contains(pyatspi.STATE_SHOWING))
        check(period is not None, "the period edit is named by its tooltip")
        if period is None:
            return
        wanted = "%s 00:00:00 -- 23:59:59" % day.isoformat()
        shown = wait_for_text(period, wanted)
        check(shown == wanted, "the period edit shows the newest recording's day (%r)" % shown)

        # A click opens the drop-down.
        box = period.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1"],
                       check=False)
        day_name = "%s %d, %d" % (day.strftime("%B"), day.day, day.year)
        marked = find(app, "check box", lambda n: day_name in n.name)
        check(marked is not None, "the calendar names the day %s" % day_name)
        if marked is not None:
            check(marked.description == "Holds recordings", "that day is described as holding recordings")
        other = day + datetime.timedelta(days=1) if day.day < 28 else day - datetime.timedelta(days=1)
        other_name = "%s %d, %d" % (other.strftime("%B"), other.day, other.year)
        unmarked = find(app, "check box", lambda n: other_name in n.name, timeout=5)
        check(unmarked is not None and unmarked.description == "", "a day without recordings is not described so")
    finally:
        player.terminate()
        player.wait(timeout=20)


if __name__ == "__main__":
    main()
    print("%d failed" % failures)
    sys.exit(1 if failures else 0)
