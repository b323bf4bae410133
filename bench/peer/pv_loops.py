#!/usr/bin/env python3
"""A plain numpy version of the per-beat job of `kymora analyze`, to compare speeds.

Reads a recording of time, pressure and volume (comma-separated, one header line) with
np.loadtxt, splits it into beats at the pressure's upstrokes, and per beat takes end-diastole,
end-systole (largest P/V), stroke volume, ejection fraction, dP/dt max and min, stroke work
(the loop's area) and tau (a least-squares fit of ln P over the relaxation). With --kymora it
also times `kymora analyze` of the same file and prints the ratio.

usage: pv_loops.py FILE [--kymora PATH]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

try:
    import numpy as np
except ImportError:
    print("pv_loops.py: numpy is not installed (Debian: apt-get install python3-numpy); skipped")
    sys.exit(0)


def analyse(path):
    data = np.loadtxt(path, delimiter=",", skiprows=1)
    t, p, v = data[:, 0], data[:, 1], data[:, 2]
    dt = (t[-1] - t[0]) / (len(t) - 1)
    dpdt = np.gradient(p, dt)
    middle = 0.5 * (p.min() + p.max())
    starts = np.flatnonzero((p[:-1] < middle) & (p[1:] >= middle))
    loops = []
    for a, b in zip(starts[:-1], starts[1:]):
        # End-diastole: the foot of the upstroke, where dP/dt last passes 10 % of its maximum.
        beat = slice(a, b)
        rise = dpdt[beat]
        peak = np.argmax(rise)
        below = np.flatnonzero(rise[:peak] < 0.1 * rise[peak])
        ed = a + (below[-1] if below.size else 0)
        pressure, volume = p[ed:b], v[ed:b]
        es = np.argmax(pressure / volume)
        edv, esv = volume[0], volume[es]
        sv = edv - esv
        fall = dpdt[ed:b]
        minimum = np.argmin(fall)
        relax = slice(ed + minimum, min(b, ed + minimum + np.argmax(pressure[minimum:] < pressure[0] + 5) + 1))
        tau = np.nan
        if relax.stop - relax.start >= 3:
            slope, _ = np.polyfit(t[relax] - t[relax.start], np.log(p[relax]), 1)
            tau = -1.0 / slope
        work = 0.5 * abs(np.dot(volume, np.roll(pressure, -1)) - np.dot(pressure, np.roll(volume, -1)))
        loops.append((edv, esv, sv, 100 * sv / edv, rise[peak], fall[minimum], work, tau))
    return np.array(loops)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--kymora", help="the kymora program, to time its analysis of the file")
    arguments = parser.parse_args()
    start = time.perf_counter()
    loops = analyse(arguments.file)
    numpy_seconds = time.perf_counter() - start
    print(f"numpy: {len(loops)} loops in {numpy_seconds:.2f} s, mean tau {np.nanmean(loops[:, 7]) * 1000:.2f} ms")
    if arguments.kymora:
        with tempfile.TemporaryDirectory() as out:
            start = time.perf_counter()
            subprocess.run([arguments.kymora, "analyze", arguments.file, "-o", out], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            kymora_seconds = time.perf_counter() - start
        print(f"kymora analyze: {kymora_seconds:.2f} s; numpy / kymora: {numpy_seconds / kymora_seconds:.2f}")


if __name__ == "__main__":
    main()
