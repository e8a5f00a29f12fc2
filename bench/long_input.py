#!/usr/bin/env python3
"""Long console input: mazeplan (release, headless, virtual clock) fed 10 MB of
empty lines and 10 MB of one word, the echo of which lands on the graphics
screen and scrolls it. Median wall time of three runs each; the input is piped
from a file. Runs from build/release/bench (./vgalab bench).
"""

import os
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

mazeplan = Path(__file__).resolve().parent.parent / "bin" / "mazeplan"
size = 10_000_000
inputs = {
    "10 MB of empty lines": b"\n" * size,
    "one 10 MB word": b"a" * size + b"\n",
}
env = {k: v for k, v in os.environ.items() if not k.startswith("VGALAB_")}
env.update(VGALAB_DISPLAY="headless", VGALAB_CLOCK="virtual")

with tempfile.TemporaryDirectory() as folder:
    for name, data in inputs.items():
        path = Path(folder) / "input"
        path.write_bytes(data)
        times = []
        for _ in range(3):
            with open(path, "rb") as stdin:
                start = time.perf_counter()
                subprocess.run([str(mazeplan)], stdin=stdin, stdout=subprocess.DEVNULL, env=env, cwd=folder)
                times.append(time.perf_counter() - start)
        print(f"long_input: mazeplan, {name}: {statistics.median(times):.3f} s")
