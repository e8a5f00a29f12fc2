#!/usr/bin/python3
"""Figures of the web build, in headless Chromium: the size of the site, the
time from opening each page to its first picture (or console text), a whole
colonysim run on the virtual clock, and while colonysim spins on the real
clock, how long the page goes without running its own timer.

    bench/web_page.py --site build/web/site [--runs N]
"""
import argparse
import os
import statistics
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web', 'tests'))
import browser_test as bt  # noqa: E402

RUNS = 5


class Figures(bt.PageTest):
    def test_figures(self):
        files = [os.path.join(d, f) for d, _, fs in os.walk(bt.SITE) for f in fs]
        total = sum(os.path.getsize(f) for f in files)
        print(f'site: {len(files)} files, {total / 1024:.0f} KiB', file=sys.stderr)
        for program in sorted(p for p, _ in bt.GRAPHICS_RUNS + bt.CONSOLE_RUNS):
            size = sum(os.path.getsize(os.path.join(bt.SITE, program + ext)) for ext in ('.js', '.wasm'))
            times = []
            for _ in range(RUNS):
                self.open(program, 'clock=virtual')
                self.wait_for('the first frame', lambda: self.page('vgalab.firstFrameMs') is not None)
                times.append(self.page('vgalab.firstFrameMs'))
            print(f'{program:11s} js+wasm {size / 1024:4.0f} KiB  first frame {statistics.median(times):5.0f} ms'
                  f' (median of {RUNS}, {min(times):.0f}-{max(times):.0f})', file=sys.stderr)
        # A whole 30-second colonysim run on the virtual clock, title key to end.
        durations = []
        for _ in range(RUNS):
            self.open('colonysim', 'clock=virtual')
            self.wait_for_key_wait()
            self.page('window.began = performance.now()')
            self.type(' ')
            self.wait_for('the end of the run', lambda: self.page('vgalab.waitingForKey'))
            durations.append(self.page('performance.now() - window.began'))
        print(f'colonysim, a whole run on the virtual clock: {statistics.median(durations):.0f} ms'
              f' (median of {RUNS}; includes the test\'s polling, 20 ms)', file=sys.stderr)
        # The page's timer every 5 ms, while colonysim spins: the gaps between its runs.
        self.open('colonysim', '')
        self.wait_for_key_wait()
        self.page('''(window.gaps = [], window.last = performance.now(), window.ticker = setInterval(() => {
            const now = performance.now(); gaps.push(now - last); last = now; }, 5))''')
        self.type(' ')
        self.wait_for('the end of the run', lambda: self.page('vgalab.waitingForKey'), timeout=90)
        gaps = sorted(self.page('gaps'))
        print(f'colonysim on the real clock: the page ran its timer {len(gaps)} times in the run; gap between'
              f' runs median {statistics.median(gaps):.1f} ms, 99th percentile {gaps[len(gaps) * 99 // 100]:.1f} ms,'
              f' longest {gaps[-1]:.1f} ms', file=sys.stderr)
        self.type(' ')


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--runs', type=int, default=RUNS)
    args = parser.parse_args()
    bt.SITE, RUNS = os.path.abspath(args.site), args.runs
    unittest.main(argv=[sys.argv[0], 'Figures'], verbosity=0)
