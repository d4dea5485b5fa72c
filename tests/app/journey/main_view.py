#!/usr/bin/python3
"""TarnPlayer's main view driven the way a screen reader and a mouse drive it: channels chosen, the day
searched and paged through, four windows played, paused with Space, sped up, sought on the timeline and
stopped; then a tag searched and played from. The pixels of the windows are read back from the X server.

  main_view.py TARNPLAYER TARN STORE SCREENSHOTS   (inside a session bus and an X server)
"""
import datetime
import json
import os
import re
import struct
import subprocess
import sys
import time
import zlib

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from open_store import check, find, start_program, walk  # noqa: E402

import open_store  # noqa: E402

DAY = datetime.date(2026, 11, 20)
CHANNELS = ["CH1", "CH2", "CH3", "CH4"]
ROWS_PER_PAGE = 6
TIME_FORMAT = "%Y-%m-%d %H:%M:%S"
# What a stopped window shows where its picture was.
IDLE_COLOUR = (18, 27, 35)
# The timeline's record area and rows, in pixels from the widget's corner.
TIMELINE_AREA_LEFT = 120
TIMELINE_RULER = 30
TIMELINE_ROW_PITCH = 25
TIMELINE_BAR = 21
# Channel 3 records 10:00-10:08 in one piece, so a seek at this time lands in a recording.
SEEK_TIME = datetime.time(10, 2, 30)
SEEK_WINDOW = 3


# --- the X server's pixels --------------------------------------------------------------------------

class Screen:
    """One picture of the whole X screen, read with xwd (ZPixmap, 32 bits a pixel)."""

    def __init__(self):
        data = subprocess.run(["xwd", "-root", "-silent"], check=True, stdout=subprocess.PIPE).stdout
        fields = struct.unpack(">25I", data[:100])
        header_size, version, pixmap_format = fields[0], fields[1], fields[2]
        self.width, self.height = fields[4], fields[5]
        byte_order, bits_per_pixel, self.line = fields[7], fields[11], fields[12]
        masks, colours = fields[14:17], fields[19]
        if version != 7 or pixmap_format != 2 or bits_per_pixel != 32:
            raise RuntimeError("xwd gave version %d, format %d, %d bits a pixel" % (version, pixmap_format,
                                                                                     bits_per_pixel))
        start = header_size + 12 * colours
        self.pixels = data[start:start + self.line * self.height]
        if len(self.pixels) < self.line * self.height:
            raise RuntimeError("xwd's picture is cut short")
        # Where red, green and blue sit in a pixel's four bytes as stored.
        order = "little" if byte_order == 0 else "big"
        self.offsets = [self._byte_of(mask, order) for mask in masks]

    @staticmethod
    def _byte_of(mask, order):
        shift = (mask & -mask).bit_length() - 1
        return shift // 8 if order == "little" else 3 - shift // 8

    def rgb(self, x, y):
        base = y * self.line + 4 * x
        return tuple(self.pixels[base + offset] for offset in self.offsets)

    def colours(self, box):
        """Every colour inside box (x, y, width, height), clipped to the screen, with its pixel count."""
        x0, y0 = max(box[0], 0), max(box[1], 0)
        x1, y1 = min(box[0] + box[2], self.width), min(box[1] + box[3], self.height)
        seen = {}
        r, g, b = self.offsets
        for y in range(y0, y1):
            row = self.pixels[y * self.line + 4 * x0:y * self.line + 4 * x1]
            for key in zip(row[r::4], row[g::4], row[b::4]):
                seen[key] = seen.get(key, 0) + 1
        return seen

    def save_png(self, path):
        r, g, b = self.offsets
        raw = bytearray()
        for y in range(self.height):
            row = self.pixels[y * self.line:y * self.line + 4 * self.width]
            out = bytearray(3 * self.width)
            out[0::3], out[1::3], out[2::3] = row[r::4], row[g::4], row[b::4]
            raw += b"\0" + out

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" +
                      chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


# --- the accessibility tree -------------------------------------------------------------------------

def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def shown(root, role, name, timeout=10.0):
    """The control of that role and name that is on screen (each page of the panel has its own)."""
    return find(root, role, lambda n: n.name == name and showing(n), timeout=timeout)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def do_action(node, names):
    """Runs the first of the node's actions named in names; False when it has none of them."""
    try:
        action = node.queryAction()
    except NotImplementedError:
        return False
    offered = [action.getName(i) for i in range(action.nActions)]
    for name in names:
        if name in offered:
            return action.doAction(offered.index(name))
    return False


def press(node):
    return do_action(node, ("Press", "press", "Click", "click"))


def toggle(node):
    return do_action(node, ("Toggle", "toggle", "Press", "press", "Click", "click"))


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=False)


def click(node):
    x, y, w, h = extents(node)
    click_at(x + w // 2, y + h // 2)


def key(name):
    subprocess.run(["xdotool", "key", name], check=False)


def wait_until(probe, timeout, step=0.2):
    deadline = time.time() + timeout
    value = probe()
    while not value and time.time() < deadline:
        time.sleep(step)
        value = probe()
    return value


def text_of(node):
    return open_store.text_of(node)


def name_of(node):
    """The name as it is now: the tree's cache would keep a renamed button's old name."""
    node.clear_cache()
    return node.name


def top_window(node):
    """The top-level frame a node belongs to."""
    while node.parent is not None and node.parent.getRoleName() != "application":
        node = node.parent
    return node


# --- the video windows ------------------------------------------------------------------------------

class VideoWindow:
    def __init__(self, app, number):
        self.number = number
        self.frame = shown(app, "frame", "Window %d" % number, timeout=5)
        self.title = self.surface = None
        if self.frame is None:
            return
        for i in range(self.frame.childCount):
            child = self.frame.getChildAtIndex(i)
            if child.getRoleName() == "filler" and child.name == "Window %d" % number:
                self.surface = child
            elif child.getRoleName() == "filler":
                self.title = child

    def labels(self):
        if self.title is None:
            return []
        self.title.clear_cache()
        return [self.title.getChildAtIndex(i) for i in range(self.title.childCount)]

    def time(self):
        for label in self.labels():
            try:
                return datetime.datetime.strptime(label.name, TIME_FORMAT)
            except (ValueError, TypeError):
                continue
        return None

    def speed(self):
        """The title bar's label that is neither the name nor the time."""
        for label in self.labels():
            name = label.name or ""
            if name and name != "Window %d" % self.number and not re.match(r"\d{4}-\d\d-\d\d ", name):
                return name
        return ""

    def picture_box(self):
        """The frame less its title bar: where the picture is drawn."""
        if self.surface is not None:
            return extents(self.surface)
        x, y, w, h = extents(self.frame)
        tx, ty, tw, th = extents(self.title)
        return x, ty + th, w, y + h - ty - th


def video_windows(app):
    app.clear_cache()
    return [VideoWindow(app, n) for n in range(1, 5)]


def times_of(windows):
    return {w.number: w.time() for w in windows}


def playing_times(windows, timeout):
    """The windows' times once every window shows a real time."""
    def probe():
        times = times_of(windows)
        return times if all(t is not None and t.year > 2000 for t in times.values()) else None
    return wait_until(probe, timeout, 0.3) or times_of(windows)


def advance(windows, seconds=2.0):
    """How far each window's time moved over the given wall-clock seconds."""
    before = times_of(windows)
    time.sleep(seconds)
    after = times_of(windows)
    return {n: (after[n] - before[n]).total_seconds() if after[n] and before[n] else None for n in before}


def flat(screen, box):
    colours = screen.colours(box)
    return len(colours) <= 1, colours


# --- the steps ----------------------------------------------------------------------------------------

def choose_channels(app, page_name):
    """Picks 4 channels and ticks CH1..CH4 on the page shown; True when all four are ticked."""
    radio = shown(app, "radio button", "4")
    check(radio is not None and radio.description == "Channel Count",
          "%s: the channel count's radio '4' is described as 'Channel Count'" % page_name)
    if radio is None:
        return False
    toggle(radio)
    check(wait_until(lambda: has_state(radio, pyatspi.STATE_CHECKED), 3),
          "%s: radio '4' is checked after its action" % page_name)
    boxes = {name: shown(app, "check box", name, timeout=3) for name in CHANNELS}
    check(all(boxes.values()),
          "%s: pressing radio '4' through its accessible action shows the boxes CH1..CH4 (missing: %s)"
          % (page_name, [n for n, b in boxes.items() if b is None]))
    if not all(boxes.values()):
        # Carry on with a mouse click on the radio, so that the rest of the journey is still checked.
        click(radio)
        boxes = {name: shown(app, "check box", name, timeout=5) for name in CHANNELS}
        check(all(boxes.values()), "%s: a click on radio '4' shows the boxes CH1..CH4" % page_name)
        if not all(boxes.values()):
            return False
    for name, box in boxes.items():
        if not has_state(box, pyatspi.STATE_CHECKED):
            toggle(box)
    ticked = wait_until(lambda: all(has_state(b, pyatspi.STATE_CHECKED) for b in boxes.values()), 3)
    check(ticked, "%s: CH1..CH4 are ticked" % page_name)
    return ticked


def check_period(app, page_name, main_frame):
    period = shown(app, "text", "Search period")
    check(period is not None, "%s: the period edit is named 'Search period'" % page_name)
    if period is None:
        return
    wanted = "%s 00:00:00 -- 23:59:59" % DAY.isoformat()
    check(open_store.wait_for_text(period, wanted, 10) == wanted,
          "%s: the period edit shows the store's day, not today (%r)" % (page_name, text_of(period)))
    if main_frame is None:
        return

    day_name = "%s %d, %d" % (DAY.strftime("%B"), DAY.day, DAY.year)

    def day_button(timeout):
        return find(app, "check box", lambda n: day_name in (n.name or "") and showing(n), timeout=timeout)

    drop_down = find(period, "check box", lambda n: n.name == "Choose the period", timeout=3)
    check(drop_down is not None, "%s: the period edit offers 'Choose the period'" % page_name)
    day = None
    if drop_down is not None:
        toggle(drop_down)
        day = day_button(3)
        check(day is not None, "%s: the action 'Choose the period' opens the calendar" % page_name)
        if day is None:
            toggle(drop_down)  # back as it was, then the mouse
            time.sleep(0.3)
    if day is None:
        click(period)
        day = day_button(5)
        check(day is not None, "%s: a click on the period edit opens the calendar" % page_name)
    if day is None:
        return
    check(top_window(day) != main_frame, "%s: the calendar is a window of its own" % page_name)
    check(day.description == "Holds recordings", "%s: %s is described as holding recordings (%r)"
          % (page_name, day.name, day.description))
    toggle(day)
    time.sleep(0.5)
    check(has_state(day, pyatspi.STATE_CHECKED),
          "%s: pressing %s through its accessible action leaves it the chosen day" % (page_name, day.name))
    key("Escape")
    closed = wait_until(lambda: not showing(day), 3)
    if not closed and drop_down is not None:
        click(drop_down)
        closed = wait_until(lambda: not showing(day), 3)
    check(closed, "%s: the calendar closes" % page_name)
    check(text_of(period).startswith(DAY.isoformat() + " "),
          "%s: after the calendar the period is still the store's day (%r)" % (page_name, text_of(period)))


def size_text(size):
    k = size // 1024
    m = k // 1024
    return "%dK" % k if m == 0 and size != 0 else "%dM" % m


def expected_records(tarn, store):
    out = subprocess.run([tarn, "search", store, "--store-channels", "4", "--channels", "1,2,3,4", "--json",
                          "--from", "%s 00:00:00" % DAY.isoformat(), "--to", "%s 23:59:59" % DAY.isoformat()],
                         check=True, stdout=subprocess.PIPE, text=True).stdout
    return [(r["start"], size_text(r["size"])) for r in json.loads(out)]


def table_rows(table):
    """The rows of a result table as lists of cell names."""
    table.clear_cache()
    try:
        grid = table.queryTable()
        return [[(grid.getAccessibleAt(r, c).name or "") for c in range(grid.nColumns)] for r in range(grid.nRows)]
    except NotImplementedError:
        return []


def record_rows(table):
    """(number, start, size) of each row of the table by time."""
    rows = []
    for cells in table_rows(table):
        texts = [c for c in cells if c]
        if len(texts) >= 3:
            rows.append(tuple(texts[-3:]))
    return rows


def check_result_pages(app, tarn, store):
    table = shown(app, "table", "By Time")
    check(table is not None, "the result table 'By Time' is shown")
    if table is None:
        return
    expected = expected_records(tarn, store)
    pages = max(1, -(-len(expected) // ROWS_PER_PAGE))

    def wanted(page):
        first = (page - 1) * ROWS_PER_PAGE
        return [(str(first + i + 1), start, size)
                for i, (start, size) in enumerate(expected[first:first + ROWS_PER_PAGE])]

    rows = wait_until(lambda: record_rows(table) == wanted(1) and record_rows(table), 10)
    check(rows == wanted(1), "page 1 lists what tarn finds, in its order:\n  shown %s\n  tarn  %s"
          % (record_rows(table), wanted(1)))
    bar = table.parent
    count = find(bar, "label", lambda n: (n.name or "").startswith("/") and showing(n), timeout=3)
    check(count is not None and count.name == "/%d" % pages,
          "the page count reads /%d (%r)" % (pages, count.name if count else None))
    number = find(bar, "text", lambda n: n.name == "Page number" and showing(n), timeout=3)
    check(number is not None, "the 'Page number' box is shown")
    for button, page in (("Next page", 2), ("Last page", pages), ("First page", 1)):
        node = find(bar, "push button", lambda n, b=button: n.name == b and showing(n), timeout=3)
        check(node is not None, "the button '%s' is there" % button)
        if node is None:
            continue
        press(node)
        rows = wait_until(lambda p=page: record_rows(table) == wanted(p) and record_rows(table), 5)
        check(rows == wanted(page), "after '%s' page %d lists tarn's records:\n  shown %s\n  tarn  %s"
              % (button, page, record_rows(table), wanted(page)))
        if number is not None:
            check(text_of(number) == str(page), "after '%s' the page box reads %d (%r)"
                  % (button, page, text_of(number)))


def check_playing(windows, what):
    moved = advance(windows)
    check(all(m is not None and 1.0 <= m <= 3.5 for m in moved.values()),
          "%s: each window's time advances about 2 s in 2 s (%s)" % (what, moved))


def check_pictures(windows, what):
    screen = Screen()
    for w in windows:
        is_flat, colours = flat(screen, w.picture_box())
        check(not is_flat, "%s: window %d's picture is not one flat colour (%d colours)"
              % (what, w.number, len(colours)))


def focused_control(app):
    for node in walk(app):
        try:
            if node.getRoleName() in ("push button", "text", "check box", "radio button", "spin button",
                                      "combo box") \
                    and node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    return None


def timeline_span(timeline):
    match = re.fullmatch(r"(\d\d):(\d\d):(\d\d)\s*[–-]\s*(\d\d):(\d\d):(\d\d)", timeline.description or "")
    if match is None:
        return None
    v = [int(g) for g in match.groups()]
    return v[0] * 3600 + v[1] * 60 + v[2], v[3] * 3600 + v[4] * 60 + v[5]


def seek(app, windows, screenshots):
    timeline = shown(app, "filler", "Timeline")
    check(timeline is not None, "the timeline is named 'Timeline'")
    if timeline is None:
        return
    target = SEEK_TIME.hour * 3600 + SEEK_TIME.minute * 60 + SEEK_TIME.second
    span = timeline_span(timeline)
    check(span is not None, "the timeline's description is its span (%r)" % timeline.description)
    for _ in range(12):
        if span is None or span[0] < target < span[1]:
            break
        button = shown(app, "push button", "Earlier" if target <= span[0] else "Later", timeout=3)
        if button is None:
            break
        press(button)
        time.sleep(0.3)
        timeline.clear_cache()
        span = timeline_span(timeline)
    if span is None or not span[0] < target < span[1]:
        check(False, "the timeline can be brought to show %s (%r)" % (SEEK_TIME, timeline.description))
        return
    x, y, width, _ = extents(timeline)
    area_left, area_width = x + TIMELINE_AREA_LEFT, 12 * ((width - 200) // 12)
    length = span[1] - span[0]
    offset = round((target - span[0]) * area_width / length)
    line = SEEK_WINDOW - 1
    row_box = shown(app, "check box", "Window %02d" % SEEK_WINDOW, timeout=0.5)
    if row_box is not None:
        row_y = extents(row_box)[1] + extents(row_box)[3] // 2
    else:  # the rows' boxes are shown in clip mode only
        row_y = y + TIMELINE_RULER + line * TIMELINE_ROW_PITCH + TIMELINE_BAR // 2
    click_at(area_left + offset, row_y)
    clicked = datetime.datetime.combine(DAY, datetime.time()) + \
        datetime.timedelta(seconds=span[0] + offset * length / area_width)
    window = windows[SEEK_WINDOW - 1]

    def landed():
        t = window.time()
        return t is not None and abs((t - clicked).total_seconds()) <= 2.0
    ok = wait_until(landed, 4)
    check(ok, "after a click on the timeline at %s (row %d, %s shown) window %d shows that time within "
          "2 s (%s)" % (clicked.strftime("%H:%M:%S"), SEEK_WINDOW, timeline.description, SEEK_WINDOW,
                        window.time()))
    time.sleep(0.5)
    Screen().save_png(os.path.join(screenshots, "main_view_seek.png"))


def tag_play_cell(table, name):
    table.clear_cache()
    grid = table.queryTable()
    for row in range(grid.nRows):
        if any(grid.getAccessibleAt(row, c).name == name for c in range(grid.nColumns)):
            return grid.getAccessibleAt(row, grid.nColumns - 1)
    return None


def tag_page(app, screenshots, windows):
    tab = shown(app, "page tab", "Tag Record")
    check(tab is not None, "the tab 'Tag Record' is there")
    if tab is None:
        return
    press(tab)
    check(wait_until(lambda: has_state(tab, pyatspi.STATE_SELECTED), 3), "the tab 'Tag Record' is selected")
    if not choose_channels(app, "tag page"):
        return
    check_period(app, "tag page", None)
    search = shown(app, "push button", "Search", timeout=3)
    check(search is not None, "tag page: 'Search' is there")
    if search is None:
        return
    press(search)
    table = find(app, "table", lambda n: showing(n) and n.name != "By Time", timeout=5)
    check(table is not None, "tag page: a result table is shown")
    if table is None:
        return

    def tags():
        found = []
        for cells in table_rows(table):
            names = [c for c in cells if c]
            found.append(names)
        return found
    rows = wait_until(lambda: len(tags()) >= 2 and tags(), 10) or tags()
    listed = {(r[1], r[2]) for r in rows if len(r) >= 3}
    check({("front door", "CH1"), ("gate", "CH3")} <= listed and len(rows) == 2,
          "tag page: the table lists 'front door' on CH1 and 'gate' on CH3 (%s)" % rows)
    first = windows[0]
    start = datetime.datetime.combine(DAY, datetime.time(10, 1, 0))

    def plays_after(act):
        pressed = time.time()
        act()

        def from_tag():
            t = first.time()
            return t is not None and start <= t <= start + datetime.timedelta(seconds=5)
        return wait_until(from_tag, max(0.0, 3 - (time.time() - pressed)))

    # A screen reader selects the tag's row (its cells' one action) and presses Play; the button drawn in
    # the row's last cell is for the mouse.
    cell = tag_play_cell(table, "front door")
    check(cell is not None and cell.name == "Play",
          "tag page: the 'front door' row's play cell is named 'Play' (%r)" % (cell and cell.name))
    play = shown(app, "push button", "Play", timeout=3)
    check(play is not None, "tag page: the control bar's 'Play' is there")
    if cell is None or play is None:
        return
    toggle(cell)
    check(wait_until(lambda: has_state(cell, pyatspi.STATE_SELECTED), 3),
          "tag page: the cell's accessible action selects the 'front door' row")
    ok = plays_after(lambda: press(play))
    check(ok, "tag page: window 1 plays from 10:01:00 within 3 s of the press (%s)" % first.time())
    moved = advance([first])
    check(moved[1] is not None and 1.0 <= moved[1] <= 3.5, "tag page: window 1's time advances (%s)" % moved)
    Screen().save_png(os.path.join(screenshots, "main_view_tags.png"))


def journey(app, tarn, store, screenshots):
    main_frame = shown(app, "frame", "TARN-VIDEO PLAYER", timeout=10) or app.getChildAtIndex(0)

    # 1. The replay page and its channels.
    tab = shown(app, "page tab", "Replay Record")
    check(tab is not None and has_state(tab, pyatspi.STATE_SELECTED), "the tab 'Replay Record' is selected")
    if not choose_channels(app, "replay page"):
        return

    # 2. The store's day in the period edit and its calendar.
    check_period(app, "replay page", main_frame)

    # 3. The search and its pages.
    search = shown(app, "push button", "Search")
    check(search is not None, "'Search' is there")
    if search is None:
        return
    press(search)
    check_result_pages(app, tarn, store)
    Screen().save_png(os.path.join(screenshots, "main_view_results.png"))

    # 4. Play: four windows move and show pictures.
    play = shown(app, "push button", "Play")
    check(play is not None, "the control bar's 'Play' is there")
    if play is None:
        return
    press(play)
    windows = video_windows(app)
    check(all(w.frame is not None and w.title is not None for w in windows),
          "four windows 'Window 1'..'Window 4' are shown")
    if not all(w.frame is not None and w.title is not None for w in windows):
        return
    times = playing_times(windows, 10)
    check(all(t is not None and t.date() == DAY for t in times.values()),
          "each window shows a time of the store's day (%s)" % times)
    check(wait_until(lambda: name_of(play) == "Pause", 3),
          "while playing the button is named 'Pause' (%r)" % name_of(play))
    check_playing(windows, "playing")
    check_pictures(windows, "playing")
    Screen().save_png(os.path.join(screenshots, "main_view_playing.png"))

    # 5. Space pauses and resumes, with the keyboard focus on the main window and on no control.
    click(windows[0].surface or windows[0].frame)
    time.sleep(0.5)
    app.clear_cache()
    check(has_state(main_frame, pyatspi.STATE_ACTIVE), "the main window is the active window")
    focused = focused_control(app)
    check(focused is None, "after a click on window 1 no control holds the keyboard focus (%s)"
          % (None if focused is None else "%s %r" % (focused.getRoleName(), focused.name)))
    key("space")
    check(wait_until(lambda: name_of(play) == "Play", 3),
          "Space pauses: the button is named 'Play' (%r)" % name_of(play))
    # A frame that was due before the pause may still be drawn when the machine is busy.
    settled = wait_until(lambda: all(m == 0 for m in advance(windows, 0.5).values()), 2, 0)
    check(settled, "within 2 s of the pause the times stop")
    moved = advance(windows)
    check(all(m == 0 for m in moved.values()), "while paused the times hold (%s)" % moved)
    key("space")
    check(wait_until(lambda: name_of(play) == "Pause", 3), "Space again resumes: the button is named 'Pause' (%r)"
          % name_of(play))
    time.sleep(0.5)
    check_playing(windows, "resumed")

    # 6. Faster on the current window.
    faster = shown(app, "push button", "Faster")
    check(faster is not None, "'Faster' is there")
    if faster is not None:
        press(faster)
        check(wait_until(lambda: windows[0].speed() == ">>2x", 3),
              "after 'Faster' window 1's title bar reads '>>2x' (%r)" % windows[0].speed())

    # 7. A click on the timeline seeks window 3.
    seek(app, windows, screenshots)

    # 8. Stop: every window goes back to its empty colour.
    stop = shown(app, "push button", "Stop")
    check(stop is not None, "'Stop' is there")
    if stop is not None:
        press(stop)

        def idle():
            screen = Screen()
            return all(set(screen.colours(w.picture_box())) == {IDLE_COLOUR} for w in windows)
        check(wait_until(idle, 2, 0.3), "after 'Stop' every window's picture is rgb%s within 2 s" % (IDLE_COLOUR,))
        check(name_of(play) == "Play", "after 'Stop' the button is named 'Play' (%r)" % name_of(play))
        Screen().save_png(os.path.join(screenshots, "main_view_stopped.png"))

    # 9. The tag page: search the tags and play from one.
    tag_page(app, screenshots, windows)


def main():
    program, tarn, store, screenshots = sys.argv[1:5]
    os.makedirs(screenshots, exist_ok=True)
    started = time.time()
    player, app = start_program([program, store])
    try:
        if app is not None:
            journey(app, tarn, store, screenshots)
    finally:
        player.terminate()
        player.wait(timeout=20)
    print("journey took %.0f s" % (time.time() - started))


if __name__ == "__main__":
    main()
    print("%d failed" % open_store.failures)
    sys.exit(1 if open_store.failures else 0)
