#!/usr/bin/python3
"""TarnPlayer's exports driven the way a screen reader drives them: three ticked rows downloaded into three
files, then a span marked on the timeline cut out of four windows. Every file is judged from outside: its
digest by sha256sum, its streams by ffprobe, its packets against what tarn exports of the same span, and
its frames against the store by tarn verify.

  export.py TARNPLAYER TARN STORE SCREENSHOTS   (inside a session bus and an X server)
"""
import datetime
import glob
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from open_store import check, find, start_program, walk  # noqa: E402
from main_view import (Screen, click, click_at, extents, has_state, name_of, press, showing, shown, toggle,  # noqa: E402
                       wait_until)

import open_store  # noqa: E402

START = "2026-11-20 10:06:00"
TIME_FORMAT = "%Y-%m-%d %H:%M:%S"
NAMED_ROLES = {"push button", "check box", "radio button", "text", "progress bar", "page tab", "combo box",
               "spin button", "slider", "table", "toggle button"}


def run(command, cwd=None):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def packet_hashes(path):
    """Size and checksum of each video packet as stored."""
    out = run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"]).stdout
    return [",".join(line.split(",")[4:]).strip() for line in out.splitlines() if line and not line.startswith("#")]


def tarn_export(tarn, store, channel, start, end, folder):
    out = os.path.join(folder, "tarn-ch%d.mp4" % channel)
    for stale in (out, out + ".sha256"):
        if os.path.exists(stale):
            os.remove(stale)
    result = run([tarn, "export", store, "--channel", str(channel), "--from", start, "--to", end, "-o", out])
    check(result.returncode == 0, "tarn exports channel %d from %s to %s%s"
          % (channel, start, end, "" if result.returncode == 0 else " (%s)" % result.stderr))
    return packet_hashes(out)


def judge_file(path, tarn, store, channel, start, end, scratch):
    """The file's digest, streams and packets, checked from outside."""
    name = os.path.basename(path)
    digest = run(["sha256sum", "-c", name + ".sha256"], cwd=os.path.dirname(path))
    check(digest.returncode == 0 and ": OK" in digest.stdout, "sha256sum -c accepts %s (%s%s)"
          % (name, digest.stdout, digest.stderr))
    probe = run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                 "stream=codec_name,width,height", "-show_entries", "packet=pts_time,flags", "-of", "csv=p=0", path])
    lines = [line for line in probe.stdout.splitlines() if line]
    check(probe.returncode == 0 and "h264,320,180" in lines, "ffprobe reads %s as h264 320x180" % name)
    times = [float(line.split(",")[0]) for line in lines if re.match(r"^[0-9.]+,", line)]
    check(times and all(b > a for a, b in zip(times, times[1:])), "%s: the timestamps increase" % name)
    check(lines and any(line.endswith("K__") or line.endswith(",K_") for line in lines[:3]),
          "%s starts with a key frame" % name)
    expected = tarn_export(tarn, store, channel, start, end, scratch)
    got = packet_hashes(path)
    check(expected and got == expected, "%s holds the %d packets tarn exports of channel %d from %s to %s (%d)"
          % (name, len(expected), channel, start, end, len(got)))
    verify = run([tarn, "verify", store, path])
    check(verify.returncode == 0, "tarn verify accepts %s (%s%s)" % (name, verify.stdout.strip(), verify.stderr))


def unnamed_controls(root):
    return ["%s at %s in %s %r" % (n.getRoleName(), n.getIndexInParent(), n.parent.getRoleName(), n.parent.name)
            for n in walk(root) if n.getRoleName() in NAMED_ROLES and showing(n) and not (n.name or "").strip()]


def dialog_named(app, title, timeout=10):
    return find(app, "dialog", lambda n: n.name == title, timeout=timeout) or \
        find(app, "frame", lambda n: n.name == title, timeout=1)


def table_cells(table):
    table.clear_cache()
    grid = table.queryTable()
    return [[grid.getAccessibleAt(r, c) for c in range(grid.nColumns)] for r in range(grid.nRows)]


def rows_download(app, tarn, store, screenshots, scratch):
    table = shown(app, "table", "By Time")
    check(table is not None, "the result table 'By Time' is shown")
    if table is None:
        return
    rows = wait_until(lambda: table_cells(table) if len(table_cells(table)) >= 3 else None, 10)
    check(rows is not None, "the table lists at least three recordings")
    if rows is None:
        return
    wanted = []
    for cells in rows[:3]:
        texts = [c.name for c in cells if c.name]
        x, y, w, h = extents(cells[0])
        click_at(x + min(w // 2, 12), y + h // 2)
        wanted.append((texts[-3], texts[-2]))  # number, start
    check(wait_until(lambda: all(has_state(r[0], pyatspi.STATE_CHECKED) for r in table_cells(table)[:3]), 3),
          "the first three rows are ticked")
    download = shown(app, "push button", "Download")
    check(download is not None, "the panel's 'Download' is there")
    if download is None:
        return
    # The dialog is modal: a press through the accessibility bus would wait for it to close.
    click(download)
    dialog = dialog_named(app, "Download")
    check(dialog is not None, "the dialog 'Download' opens")
    if dialog is None:
        return
    check(unnamed_controls(dialog) == [], "every control of the download dialog has a name (%s)"
          % unnamed_controls(dialog))
    total = find(dialog, "progress bar", lambda n: n.name == "Total Progress", timeout=3)
    start = find(dialog, "push button", lambda n: n.name == "Download" and showing(n), timeout=3)
    check(total is not None and start is not None, "the dialog shows 'Total Progress' and 'Download'")
    if total is None or start is None:
        return
    press(start)
    seen = []

    def finished():
        value = int(total.queryValue().currentValue)
        if not seen or seen[-1] != value:
            seen.append(value)
            if 0 < value < 100:
                Screen().save_png(os.path.join(screenshots, "download_at_work.png"))
        return value == 100 and has_state(start, pyatspi.STATE_ENABLED)
    check(wait_until(finished, 60, 0.05), "the total bar reaches 100 and 'Download' is offered again")
    check(all(v in (0, 33, 66, 100) for v in seen) and seen[-1] == 100,
          "the total bar steps by thirds (%s)" % seen)
    Screen().save_png(os.path.join(screenshots, "download_finished.png"))

    folder = os.path.join(open_store.program_home, "TarnPlayer", "download")
    files = sorted(glob.glob(os.path.join(folder, "*.mp4")))
    check(len(files) == 3, "three files in the download folder (%s)" % files)
    for number, start_text in wanted:
        stamp = start_text.replace("-", "").replace(" ", "").replace(":", "")
        named = [f for f in files if re.fullmatch(r"%s_%s\d{1,3}\.mp4" % (number, stamp), os.path.basename(f))]
        check(len(named) == 1, "row %s gives one file %s_%s<ms>.mp4 (%s)" % (number, number, stamp, files))
        if named:
            record = start_text, searched_end(tarn, store, start_text)
            judge_file(named[0], tarn, store, channel_of_row(tarn, store, start_text), record[0], record[1], scratch)
    close = find(dialog, "push button", lambda n: n.name in ("Close", "close"), timeout=3)
    if close is not None:
        press(close)


def day_records(tarn, store):
    import json
    out = run([tarn, "search", store, "--store-channels", "4", "--json", "--from", "2026-11-20 00:00:00",
               "--to", "2026-11-20 23:59:59"]).stdout
    return json.loads(out)


def record_starting(tarn, store, start_text):
    return next(r for r in day_records(tarn, store) if r["start"] == start_text)


def searched_end(tarn, store, start_text):
    return record_starting(tarn, store, start_text)["end"]


def channel_of_row(tarn, store, start_text):
    return int(record_starting(tarn, store, start_text)["channel"])


def cut(app, tarn, store, screenshots, scratch):
    clip = shown(app, "push button", "Clip")
    check(clip is not None, "the control bar's 'Clip' is there")
    if clip is None:
        return
    press(clip)
    check(wait_until(lambda: name_of(clip) == "Save", 3), "in clip mode the button is named 'Save' (%r)"
          % name_of(clip))
    rows = [find(app, "check box", lambda n, r=r: (n.name or "").endswith(" %02d" % r) and showing(n), timeout=3)
            for r in range(1, 5)]
    for box in rows:
        if box is not None and not has_state(box, pyatspi.STATE_CHECKED):
            toggle(box)
    check(all(b is not None for b in rows) and wait_until(
        lambda: all(has_state(b, pyatspi.STATE_CHECKED) for b in rows), 3),
        "the timeline's four rows are ticked for the cut (%s)"
        % [(n.name, showing(n)) for n in walk(app) if n.getRoleName() == "check box"])
    click(clip)
    dialog = dialog_named(app, "Clip Download")
    check(dialog is not None, "the dialog 'Clip Download' opens")
    if dialog is None:
        return
    check(unnamed_controls(dialog) == [], "every control of the cut dialog has a name (%s)" % unnamed_controls(dialog))
    # The span's start and end follow their captions, in that order.
    dated = wait_until(lambda: [n.name for n in walk(dialog) if n.getRoleName() == "label"
                                and re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", n.name or "")], 3)
    texts = (dated or [None, None])[:2]
    check(all(texts), "the dialog shows the span (%s)" % [(n.getRoleName(), n.name) for n in walk(dialog)])
    opens = [find(dialog, "push button", lambda n, w=w: n.name == "Window %d: Open Folder" % w, timeout=3)
             for w in range(1, 5)]
    check(all(o is not None and not has_state(o, pyatspi.STATE_ENABLED) for o in opens),
          "the four 'Open Folder' buttons are there and off before the cut")
    start = find(dialog, "push button", lambda n: n.name == "Download", timeout=3)
    if start is None or not all(texts) or not all(opens):
        return
    press(start)
    bars = [find(dialog, "progress bar", lambda n, w=w: n.name == "Window %d" % w, timeout=3) for w in range(1, 5)]
    at_work = []

    def all_open():
        alive = [has_state(o, pyatspi.STATE_ENABLED) for o in opens]
        if not at_work and any(0 < int(b.queryValue().currentValue) < 100 for b in bars if b is not None):
            at_work.append(True)
            Screen().save_png(os.path.join(screenshots, "cut_at_work.png"))
        return all(alive)
    check(wait_until(all_open, 60, 0.02), "each window's 'Open Folder' comes alive")
    Screen().save_png(os.path.join(screenshots, "cut_finished.png"))
    folder = os.path.join(open_store.program_home, "TarnPlayer", "cut")
    stamp = texts[0].replace("-", "").replace(" ", "").replace(":", "")
    for channel in range(1, 5):
        named = [f for f in glob.glob(os.path.join(folder, "CH%d_%s*.mp4" % (channel, stamp)))]
        check(len(named) == 1, "the cut gives one file CH%d_%s<ms>.mp4 (%s)" % (channel, stamp, os.listdir(folder)))
        if named:
            judge_file(named[0], tarn, store, channel, texts[0], texts[1], scratch)


def main():
    program, tarn, store, screenshots = sys.argv[1:5]
    os.makedirs(screenshots, exist_ok=True)
    started = time.time()
    player, app = start_program([program, store, "--time", START])
    scratch = os.path.join(open_store.program_home or "/tmp", "scratch")
    os.makedirs(scratch, exist_ok=True)
    try:
        if app is not None:
            time.sleep(3)
            rows_download(app, tarn, store, screenshots, scratch)
            cut(app, tarn, store, screenshots, scratch)
    finally:
        player.terminate()
        player.wait(timeout=20)
    print("journey took %.0f s" % (time.time() - started))


if __name__ == "__main__":
    main()
    print("%d failed" % open_store.failures)
    sys.exit(1 if open_store.failures else 0)
