#!/usr/bin/python3
"""TarnPlayer plays the demo store with SDL's disk driver as its sound card, driven the way a screen reader
sees it: the Sound button makes window 1 heard, and what is heard is ffmpeg's decode of channel 1's A-law
sound times the volume slider's gain; the slider at 0 is silence; the Snapshot button writes a PNG named by
the picture's time into the picture folder's day folder, holding the picture shown.

  sound_snapshot.py TARNPLAYER TARN STORE SCREENSHOTS   (inside a session bus and an X server)
"""
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from open_store import check, find, start_program  # noqa: E402
from main_view import Screen, press, shown, wait_until  # noqa: E402

import open_store  # noqa: E402

START = "2026-12-01 09:00:00"
RATE = 8000


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def samples_of(data):
    return list(struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2]))


def scaled(sample, volume):
    """The engine's gain: volume × 655 / 65535, cut toward zero."""
    product = sample * volume * 655
    return -((-product) // 65535) if product < 0 else product // 65535


def channel_one(tarn, store, scratch):
    """Channel 1's first minute exported by tarn, and the decode of its sound by ffmpeg."""
    mp4 = os.path.join(scratch, "channel1.mp4")
    result = run([tarn, "export", store, "--channel", "1", "--from", START, "--to", "2026-12-01 09:01:00",
                  "-o", mp4])
    check(result.returncode == 0, "tarn exports channel 1 (%s)" % result.stderr.decode(errors="replace").strip())
    sound = run(["ffmpeg", "-v", "error", "-nostdin", "-i", mp4, "-map", "0:a", "-f", "s16le", "-ac", "1", "-ar",
                 str(RATE), "-"])
    check(sound.returncode == 0 and sound.stdout, "ffmpeg decodes the exported sound")
    return mp4, samples_of(sound.stdout)


def matches_somewhere(heard, reference, volume):
    """Whether the heard stretch is, sample for sample (within one step), the reference times the gain."""
    expected = [scaled(s, volume) for s in reference]
    first = heard[0]
    for start in range(0, len(expected) - len(heard)):
        if abs(expected[start] - first) > 1:
            continue
        if all(abs(expected[start + i] - heard[i]) <= 1 for i in range(len(heard))):
            return True
    return False


def check_sound(app, sound_file, reference):
    sound = shown(app, "push button", "Sound")
    slider = shown(app, "slider", "Sound")
    check(sound is not None and slider is not None, "the Sound button and the volume slider are named")
    if sound is None or slider is None:
        return
    volume = int(slider.queryValue().currentValue)
    check(volume == 25, "the volume slider starts at 25 (%d)" % volume)
    press(sound)
    grown = wait_until(lambda: os.path.exists(sound_file) and os.path.getsize(sound_file) > 4 * RATE * 2, 15)
    check(grown, "the sound card plays once Sound is pressed")
    if not grown:
        return
    time.sleep(1)
    heard = samples_of(open(sound_file, "rb").read())
    loud = [i for i, s in enumerate(heard) if s != 0]
    check(loud, "something is heard")
    if not loud:
        return
    stretch = heard[loud[0] + RATE // 2:loud[0] + RATE // 2 + RATE]
    check(len(stretch) == RATE and matches_somewhere(stretch, reference, volume),
          "a second of what is heard is ffmpeg's decode of channel 1's sound times %d × 655 / 65535" % volume)

    slider.queryValue().currentValue = 0
    time.sleep(1.5)
    before = os.path.getsize(sound_file)
    time.sleep(1.5)
    tail = samples_of(open(sound_file, "rb").read()[before:])
    # The slider at 0 closes the sound, as the Sound button does: the card then plays nothing at all.
    check(not any(tail), "with the slider at 0 nothing is heard (%d samples after it, all silent)" % len(tail))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else (0, 0)


def rgb_frames(path, args, width, height):
    out = run(["ffmpeg", "-v", "error", "-nostdin"] + args + ["-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24",
                                                              "-"]).stdout
    size = width * height * 3
    return [out[i:i + size] for i in range(0, len(out) - size + 1, size)]


def mean_difference(a, b, step=11):
    picked = range(0, min(len(a), len(b)), step)
    return sum(abs(a[i] - b[i]) for i in picked) / max(1, len(picked))


def check_snapshot(app, mp4, screenshots):
    button = shown(app, "push button", "Snapshot")
    check(button is not None, "the Snapshot button is named")
    if button is None:
        return
    press(button)
    pictures = wait_until(lambda: glob.glob(os.path.join(open_store.program_home, "**", "*.png"),
                                            recursive=True), 10)
    check(len(pictures or []) == 1, "one snapshot is written (%s)" % pictures)
    if not pictures:
        return
    Screen().save_png(os.path.join(screenshots, "snapshot_taken.png"))
    path = pictures[0]
    name = re.match(r"^(\d{8})(\d{6})(\d{1,3})(_\d+)?\.png$", os.path.basename(path))
    check(name is not None and os.path.basename(os.path.dirname(path)) == "20261201",
          "it is named by the picture's time inside the 20261201 day folder (%s)" % path)
    check(png_size(path) == (640, 360), "it is 640×360 (%s)" % (png_size(path),))
    if name is None:
        return
    seconds = int(name.group(2)[2:4]) * 60 + int(name.group(2)[4:6])  # after 09:00:00
    snapshot = rgb_frames(path, [], 640, 360)
    # The picture shown lies within the second its name gives, or the one before (the name is taken a
    # moment after the picture was).
    frames = rgb_frames(mp4, ["-ss", str(max(0, seconds - 1))], 640, 360)[:50]
    check(snapshot and frames, "ffmpeg reads the snapshot and the frames around its time")
    if snapshot and frames:
        best = min(mean_difference(snapshot[0], frame) for frame in frames)
        check(best <= 3, "the snapshot is ffmpeg's decode of a frame of its second within 3 levels (%.2f)" % best)


def main():
    program, tarn, store, screenshots = sys.argv[1:5]
    os.makedirs(screenshots, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="journey-sound-")
    sound_file = os.path.join(scratch, "heard.raw")
    os.environ.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound_file)
    mp4, reference = channel_one(tarn, store, scratch)
    player, app = start_program([program, store, "--time", START])
    try:
        if app is None:
            return
        check(find(app, "frame", lambda n: n.name == "Window 1") is not None, "window 1 is there")
        time.sleep(3)
        check_sound(app, sound_file, reference)
        check_snapshot(app, mp4, screenshots)
    finally:
        player.terminate()
        player.wait(timeout=20)


if __name__ == "__main__":
    main()
    print("%d failed" % open_store.failures)
    sys.exit(1 if open_store.failures else 0)
