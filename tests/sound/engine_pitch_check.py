#!/usr/bin/env python3
"""The engine's pitch, heard: records the mixer's output while the autopilot drives (SDL's disk
audio driver), finds the dominant frequency of each half second of the recording, and checks it
against what the bus was doing then. The engine's loops were recorded with the firing note of a
six-cylinder engine, idle (600 rpm) at 30 Hz, and the game plays them so that the bus's own idle
sounds that note: the note heard is rpm x 30 / idle Hz. Passes when

  - the dominant frequency is that note (within 6 %) in at least 80 % of the steady moments, and
  - in every gear past the first (where the torque converter no longer sets the revs) in which
    the bus went through at least 4 km/h, the note rises with speed.

Prints the note heard against speed and revs, and the figures at low and high speed.
Needs sox and python3 only."""
import argparse
import array
import json
import math
import os
import subprocess
import sys

RATE = 1000      # the recording is looked at resampled to this: the engine's notes are below 200 Hz
WINDOW = 0.5     # seconds per measurement
BAND = (20.0, 220.0)


def dominant(x):
    """The strongest frequency in BAND of a block of samples (Hann window, Goertzel on a 0.5 Hz
    grid, refined by a parabola through the peak)."""
    n = len(x)
    w = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))) for i, v in enumerate(x)]

    def power(f):
        c = 2 * math.cos(2 * math.pi * f / RATE)
        s1 = s2 = 0.0
        for v in w:
            s1, s2 = v + c * s1 - s2, s1
        return s1 * s1 + s2 * s2 - c * s1 * s2

    grid = [BAND[0] + 0.5 * k for k in range(int((BAND[1] - BAND[0]) / 0.5) + 1)]
    p = [power(f) for f in grid]
    k = max(range(len(p)), key=p.__getitem__)
    if 0 < k < len(p) - 1:
        a, b, c = p[k - 1], p[k], p[k + 1]
        d = a - 2 * b + c
        if d != 0:
            return grid[k] + 0.5 * 0.5 * (a - c) / d
    return grid[k]


def slope(xs, ys):
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx if sxx else 0.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--recorder", required=True)
    ap.add_argument("--sox", default="sox")
    ap.add_argument("--out", required=True)
    ap.add_argument("--seconds", type=float, default=55.0)
    ap.add_argument("--mode", default="free")
    ap.add_argument("--level", default="0")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    raw = os.path.join(a.out, "engine.raw")
    if os.path.exists(raw):
        os.remove(raw)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    run = subprocess.run([a.recorder, str(a.seconds), a.mode, a.level], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout, run.stderr, sep="\n")
        print(f"FAIL: the recorder exited with {run.returncode}")
        return 1
    trace = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    mono = subprocess.run([a.sox, "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", raw,
                           "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1", "-"],
                          capture_output=True, check=True).stdout
    samples = array.array("h")
    samples.frombytes(mono[: len(mono) // 2 * 2])
    if sys.byteorder == "big":
        samples.byteswap()
    # A kept copy to listen to.
    subprocess.run([a.sox, "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", raw,
                    os.path.join(a.out, "engine.wav")], check=True)
    print(f"recorded {len(samples) / RATE:.1f} s of the mixer's output over {trace[-1]['t']:.1f} s of play; "
          f"impacts heard: {trace[-1].get('impacts', 0)}")

    rows = []
    for before, now, after in zip(trace, trace[1:], trace[2:]):
        if not (before["engine"] and now["engine"] and after["engine"]) or now["idleRpm"] <= 0:
            continue
        # Steady revs across the window, so the window holds one note.
        if max(abs(before["rpm"] - now["rpm"]), abs(after["rpm"] - now["rpm"])) > 0.03 * now["rpm"]:
            continue
        # What was mixed around this moment: the mixer works a buffer or so ahead of the file.
        start = int((now["audio"] - 0.3) * RATE)
        block = samples[start: start + int(WINDOW * RATE)]
        if start < 0 or len(block) < int(WINDOW * RATE):
            continue
        heard = dominant(block)
        note = max(now["rpm"], now["idleRpm"]) * 30.0 / now["idleRpm"]
        rows.append({"t": now["t"], "kmh": now["kmh"], "rpm": now["rpm"], "gear": now["gear"], "heard": heard,
                     "note": note})
    if len(rows) < 20:
        print(f"FAIL: only {len(rows)} steady moments of the engine were recorded")
        return 1
    print("   t    km/h   rpm  gear  heard Hz  note Hz")
    for r in rows[::4]:
        print(f"{r['t']:5.1f} {r['kmh']:6.1f} {r['rpm']:6.0f} {r['gear']:4d} {r['heard']:8.1f} {r['note']:8.1f}")
    on_note = sum(abs(r["heard"] - r["note"]) <= 0.06 * r["note"] for r in rows) / len(rows)
    print(f"the dominant frequency is the engine's note in {100 * on_note:.0f} % of {len(rows)} moments")
    ok = on_note >= 0.8

    low = [r["heard"] for r in rows if r["kmh"] < 15]
    high = [r["heard"] for r in rows if r["kmh"] > 30]
    if low and high:
        print(f"heard: {sum(low) / len(low):.1f} Hz below 15 km/h (min {min(low):.1f}), "
              f"{sum(high) / len(high):.1f} Hz above 30 km/h (max {max(high):.1f})")
    for gear in sorted({r["gear"] for r in rows}):
        g = [r for r in rows if r["gear"] == gear]
        kmh = [r["kmh"] for r in g]
        span = max(kmh) - min(kmh)
        s = slope(kmh, [r["heard"] for r in g]) if span > 0 else 0.0
        print(f"gear {gear}: {min(kmh):.1f} to {max(kmh):.1f} km/h, "
              f"{min(r['heard'] for r in g):.1f} to {max(r['heard'] for r in g):.1f} Hz, {s:+.2f} Hz per km/h")
        if gear >= 2 and span >= 4.0 and s <= 0.0:
            print(f"FAIL: in gear {gear} the note does not rise with speed")
            ok = False
    if not ok:
        print("FAIL")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
