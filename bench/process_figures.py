#!/usr/bin/env python3
"""Whole-process figures of the release programs, each against its baseline,
measured in turns in one run so that the machine's drift falls on both alike:

  start-up       pointdist (headless, never opens a window) against a plain C++
                 hello world built the same way: wall time and peak RSS
  recording      colonysim and a 181x181 mazeplan with 3000 walls, on the
                 virtual clock, with VGALAB_RECORD against without
  GIF size       each recording against gifsicle -O3 of the same file
  wake-ups       a second, while a program waits for a key with nothing
                 changing: terminal display, headless with a terminal on
                 standard input, and the window (when DISPLAY is set)

Runs from build/release/bench (./vgalab bench); prints one line per figure.
"""

import os
import pty
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

here = Path(__file__).resolve().parent
bin_dir = here.parent / "bin"
hello = here / "baseline" / "hello"
measure = here / "baseline" / "measure"


def run_once(argv, env=None, stdin=subprocess.DEVNULL, cwd=None):
    """Wall seconds and peak RSS (KiB) of one run, output thrown away."""
    result = subprocess.run([str(measure)] + argv, env=env, stdin=stdin, stdout=subprocess.PIPE,
                            cwd=cwd, check=True, text=True)
    ns, rss, status = (int(v) for v in result.stdout.split())
    if status != 0:
        raise SystemExit(f"{argv[0]} failed with status {status}")
    return ns / 1e9, rss


def paired(baseline, subject, turns):
    """Medians of (seconds, rss) of baseline and subject, run in turns."""
    base, subj = [], []
    for turn in range(turns):
        pair = (baseline, subject) if turn % 2 == 0 else (subject, baseline)
        for job in pair:
            (base if job is baseline else subj).append(job())
    median = lambda runs, i: statistics.median(r[i] for r in runs)
    return (median(base, 0), median(base, 1)), (median(subj, 0), median(subj, 1))


def env_with(**settings):
    env = {k: v for k, v in os.environ.items() if not k.startswith("VGALAB_")}
    env.update(settings)
    return env


def startup():
    headless = env_with(VGALAB_DISPLAY="headless")
    (hs, hr), (ps, pr) = paired(lambda: run_once([str(hello)]),
                                lambda: run_once([str(bin_dir / "pointdist")], env=headless), 200)
    print(f"start-up: pointdist headless {ps * 1e3:.2f} ms, hello world {hs * 1e3:.2f} ms: "
          f"{ps / hs:.2f}x (goal <= 1.5)")
    print(f"peak RSS: pointdist {pr / 1024:.1f} MB, hello world {hr / 1024:.1f} MB: {pr / hr:.2f}x (goal <= 1.5)")


def recording(work):
    programs = [
        ("colonysim", "", 11),
        ("mazeplan", "181\n181\n3000\ny\n", 11),
    ]
    gifs = {}
    for name, answers, turns in programs:
        gif = work / f"{name}.gif"
        plain = env_with(VGALAB_DISPLAY="headless", VGALAB_CLOCK="virtual")
        recorded = dict(plain, VGALAB_RECORD=str(gif))
        feed = work / f"{name}.in"
        feed.write_text(answers)

        def run(env):
            with open(feed, "rb") as stdin:
                return run_once([str(bin_dir / name)], env=env, stdin=stdin, cwd=work)

        (bs, _), (rs, _) = paired(lambda: run(plain), lambda: run(recorded), turns)
        goal = "1.2" if name == "colonysim" else "1.5"
        print(f"recording: {name} {rs * 1e3:.0f} ms recorded, {bs * 1e3:.0f} ms not: {rs / bs:.2f}x (goal <= {goal})")
        gifs[name] = gif
    # mazedemo's recording only for its size.
    gif = work / "mazedemo.gif"
    run_once([str(bin_dir / "mazedemo")], cwd=work,
             env=env_with(VGALAB_DISPLAY="headless", VGALAB_CLOCK="virtual", VGALAB_RECORD=str(gif)))
    gifs["mazedemo"] = gif
    return gifs


def gif_sizes(gifs, work):
    if not shutil.which("gifsicle"):
        print("GIF size: gifsicle is not installed, not measured")
        return
    for name, gif in gifs.items():
        optimised = work / f"{name}.O3.gif"
        subprocess.run(["gifsicle", "-O3", str(gif), "-o", str(optimised)], check=True)
        ours, theirs = gif.stat().st_size, optimised.stat().st_size
        print(f"GIF size: {name} {ours} bytes, gifsicle -O3 {theirs}: {ours / theirs:.3f} (goal <= 1.05)")


def switches(pid):
    total = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def wakeups(label, env, with_terminal):
    """Context switches a second of rosette at its key wait."""
    master = slave = None
    if with_terminal:
        master, slave = pty.openpty()
        os.set_blocking(master, False)
    stdin = slave if with_terminal else subprocess.PIPE
    stdout = slave if with_terminal else subprocess.DEVNULL
    child = subprocess.Popen([str(bin_dir / "rosette")], env=env, stdin=stdin, stdout=stdout,
                             stderr=subprocess.DEVNULL)

    def drain():
        if master is None:
            return
        try:
            while os.read(master, 65536):
                pass
        except (BlockingIOError, OSError):
            pass

    try:
        # The picture is drawn at once; give the display its first frames.
        for _ in range(10):
            time.sleep(0.1)
            drain()
        before = switches(child.pid)
        seconds = 3.0
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(0.05)
            drain()
        after = switches(child.pid)
        print(f"wake-ups while waiting for a key, {label}: {(after - before) / seconds:.1f} a second (goal <= 2)")
    finally:
        child.kill()
        child.wait()
        for fd in (master, slave):
            if fd is not None:
                os.close(fd)


def main():
    if not hello.exists():
        raise SystemExit(f"{hello} is missing: build the release preset first")
    startup()
    with tempfile.TemporaryDirectory(prefix="vgalab-figures-") as tmp:
        work = Path(tmp)
        gif_sizes(recording(work), work)
    wakeups("terminal display", env_with(VGALAB_DISPLAY="terminal", TERM="xterm-256color"), True)
    wakeups("headless, a terminal on standard input", env_with(VGALAB_DISPLAY="headless"), True)
    if os.environ.get("DISPLAY"):
        wakeups("window", env_with(VGALAB_DISPLAY="window"), False)
    else:
        print("wake-ups while waiting for a key, window: DISPLAY is not set, not measured")
    return 0


if __name__ == "__main__":
    sys.exit(main())
