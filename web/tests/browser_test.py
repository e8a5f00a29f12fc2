#!/usr/bin/python3
"""The web build in a real browser (headless Chromium), against the native build.

    browser_test.py --site build/web/site --native build/release/bin [unittest args]

Each program runs twice on the virtual clock with the same epoch and the same
keys: natively headless (trace, snapshots, console text, files) and in its
page (trace=1). The page's canvas at each key wait must equal the native
snapshot taken at that wait, and the traces, console text, files and exit
status must be the same.
"""
import argparse
import base64
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE = None
NATIVE = None
EPOCH = 1000000003

# What is typed at one key wait: the keys pressed on the page, and the bytes
# the native run reads for them from its standard input.
def key(k):
    return (k, k.encode())


def line(text):
    return (text + Keys.ENTER, text.encode() + b'\n')


UP = (Keys.ARROW_UP, b'\x00H')  # getch gives 0, then the scan code 72


def find_program(setting, name):
    path = os.environ.get(setting) or shutil.which(name)
    if not path:
        raise unittest.SkipTest(f'{name} not found (on PATH or in {setting})')
    return path


class Native:
    """One headless native run on the virtual clock, in a folder of its own."""

    def __init__(self, test, program, stdin):
        work = tempfile.mkdtemp(prefix=f'vgalab-{program}-')
        test.addCleanup(shutil.rmtree, work)
        env = dict(os.environ, VGALAB_DISPLAY='headless', VGALAB_CLOCK='virtual', VGALAB_EPOCH=str(EPOCH),
                   VGALAB_TRACE=os.path.join(work, 'trace'), VGALAB_SNAPSHOT=os.path.join(work, 'snap'))
        env.pop('VGALAB_RECORD', None)
        files = os.path.join(work, 'files')
        os.mkdir(files)
        run = subprocess.run([os.path.join(NATIVE, program)], input=stdin, cwd=files, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        self.status = run.returncode
        self.stdout = run.stdout.decode('latin-1')
        self.trace = []  # no trace file when nothing was traced
        if os.path.exists(os.path.join(work, 'trace')):
            with open(os.path.join(work, 'trace')) as f:
                self.trace = f.read().splitlines()
        self.snapshots = []
        while os.path.exists(os.path.join(work, f'snap-{len(self.snapshots) + 1}.png')):
            with open(os.path.join(work, f'snap-{len(self.snapshots) + 1}.png'), 'rb') as f:
                self.snapshots.append(f.read())
        self.files = {}
        for name in sorted(os.listdir(files)):
            with open(os.path.join(files, name)) as f:
                self.files[name] = f.read()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PageTest(unittest.TestCase):
    """A server on a free port and a browser of the class's own."""

    @classmethod
    def setUpClass(cls):
        chromium = find_program('VGALAB_CHROMIUM', 'chromium')
        chromedriver = find_program('VGALAB_CHROMEDRIVER', 'chromedriver')
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=SITE))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.addClassCleanup(cls.server.server_close)
        cls.addClassCleanup(cls.server.shutdown)
        profile = tempfile.mkdtemp(prefix='vgalab-chromium-')
        cls.addClassCleanup(shutil.rmtree, profile, True)
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update', '--disable-sync',
                     '--window-size=1024,800', f'--user-data-dir={profile}'):
            options.add_argument(flag)
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            options.add_argument('--no-sandbox')  # Chromium will not start as root without it
        cls.browser = webdriver.Chrome(service=Service(chromedriver), options=options)
        cls.addClassCleanup(cls.browser.quit)
        # Downloads go to a folder of the class's own.
        cls.downloads = tempfile.mkdtemp(prefix='vgalab-downloads-')
        cls.addClassCleanup(shutil.rmtree, cls.downloads, True)
        cls.browser.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': cls.downloads})

    def open(self, program, query):
        self.browser.get(f'http://127.0.0.1:{self.server.server_port}/{program}.html?{query}')

    def page(self, expression):
        return self.browser.execute_script(f'return {expression};')

    def wait_for(self, what, condition, timeout=60):
        try:
            return WebDriverWait(self.browser, timeout, poll_frequency=0.02).until(lambda _: condition())
        except TimeoutException:
            self.fail(f'timed out waiting for {what}; page: {self.page("JSON.stringify(vgalab)")}')

    def wait_for_key_wait(self):
        self.wait_for('a key wait', lambda: self.page('vgalab.waitingForKey || vgalab.state === "ended"'))
        self.assertEqual(self.page('vgalab.state'), 'running', 'the program ended before its last key')

    def type(self, keys):
        ActionChains(self.browser).send_keys(keys).perform()

    def wait_for_end(self, timeout=60):
        self.wait_for('the end of the program', lambda: self.page('vgalab.state') == 'ended', timeout)

    def canvas_differences(self, png):
        """How many canvas pixels differ from the PNG (decoded by the browser)."""
        return self.png_differences(None, png)

    def png_differences(self, first, second):
        """How many pixels of two 640x480 PNGs differ (the canvas when `first` is None)."""
        return self.browser.execute_async_script('''
            const [first, second, done] = arguments;
            const pixels = (data) => new Promise((got, failed) => {
              if (data === null) {
                got(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data);
                return;
              }
              const picture = new Image();
              picture.onload = () => {
                const scratch = document.createElement('canvas');
                scratch.width = 640; scratch.height = 480;
                const context = scratch.getContext('2d');
                context.drawImage(picture, 0, 0);
                got(context.getImageData(0, 0, 640, 480).data);
              };
              picture.onerror = failed;
              picture.src = 'data:image/png;base64,' + data;
            });
            Promise.all([pixels(first), pixels(second)]).then(([have, want]) => {
              let differ = 0;
              for (let i = 0; i < want.length; i += 4)
                if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) ++differ;
              done(differ);
            }, () => done(-1));
        ''', first and base64.b64encode(first).decode(), base64.b64encode(second).decode())


# Each program with what is typed at each of its key waits.
GRAPHICS_RUNS = [
    ('rosette', [key(' ')]),
    ('pixelprobe', [key(' ')]),
    ('mazedemo', [key(' ')]),
    ('mazeplan', [line('10'), line('8'), line('18'), line('y'), key(' ')]),
    ('colonysim', [key(' '), key(' ')]),
]

CONSOLE_RUNS = [
    ('pointdist', [key(' ')]),
    # A name mended with Backspace: the page's console ends up showing what
    # the native run echoes, and the file gets the mended name.
    ('sortbench', [(f'datx{Keys.BACKSPACE}a{Keys.ENTER}', b'data\n'), line('out')]),
    ('ringclock', [key(' '), key(' ')]),
    ('bellwatch', [key(' ')]),
]


class VirtualClockRuns(PageTest):
    def run_both(self, program, chunks, check_canvas):
        native = Native(self, program, b''.join(native for _, native in chunks))
        self.open(program, f'clock=virtual&epoch={EPOCH}&trace=1')
        unmatched = list(native.snapshots)
        for keys, _ in chunks:
            self.wait_for_key_wait()
            # Native snapshots come at key waits with the screen open; the
            # canvas must show each of them, in order, at one of the page's waits.
            if check_canvas and unmatched and self.canvas_differences(unmatched[0]) == 0:
                unmatched.pop(0)
            self.type(keys)
        self.wait_for_end()
        if check_canvas and unmatched:
            self.assertEqual(self.canvas_differences(unmatched[0]), 0, 'the picture at the end')
            unmatched.pop(0)
        if check_canvas:
            self.assertEqual(len(unmatched), 0, f'{len(unmatched)} native snapshots never shown on the canvas')
        self.assertEqual(self.page('vgalab.trace'), native.trace)
        self.assertEqual(self.page('vgalab.exitStatus'), native.status)
        return native

    def test_graphics_programs_draw_the_native_pictures(self):
        for program, chunks in GRAPHICS_RUNS:
            with self.subTest(program):
                native = self.run_both(program, chunks, check_canvas=True)
                self.assertTrue(native.snapshots, 'the native run took no snapshot')

    def test_console_programs_write_the_native_text_and_files(self):
        for program, chunks in CONSOLE_RUNS:
            with self.subTest(program):
                native = self.run_both(program, chunks, check_canvas=False)
                shown = self.page('document.getElementById("console").textContent')
                # The page beeps and flashes at a bell instead of showing it.
                self.assertEqual(shown, native.stdout.replace('\a', ''))
                flashed = self.page('document.getElementById("console").classList.contains("bell")')
                self.assertEqual(flashed, '\a' in native.stdout)
                self.assertEqual(self.page('vgalab.files'), native.files)

    def test_the_button_saves_the_screen_as_png(self):
        native = Native(self, 'pixelprobe', b' ')
        self.open('pixelprobe', f'clock=virtual&epoch={EPOCH}')
        self.wait_for_key_wait()
        saved = os.path.join(self.downloads, 'pixelprobe.png')
        self.browser.find_element('id', 'save-png').click()
        self.wait_for('the saved picture', lambda: os.path.exists(saved), timeout=20)
        with open(saved, 'rb') as f:
            picture = f.read()
        os.remove(saved)
        self.assertEqual(picture[:8], b'\x89PNG\r\n\x1a\n')
        # The saved file holds the screen as the native snapshot does, pixel for pixel.
        self.assertEqual(self.png_differences(picture, native.snapshots[0]), 0)
        self.type(' ')
        self.wait_for_end()

    def test_a_cursor_key_reaches_getch_as_two_codes(self):
        # Up at the title: the title's getch takes the 0, the one at the end the 72.
        native = self.run_both('colonysim', [UP], check_canvas=False)
        getches = [entry for entry in native.trace if entry.startswith('getch')]
        self.assertEqual(getches, ['getch 0', 'getch 72'])


class RealClockRun(PageTest):
    def test_a_busy_loop_keeps_the_page_answering_and_ends(self):
        self.open('colonysim', 'trace=1')
        self.wait_for_key_wait()
        # The page's own timer counts while the program spins: each round
        # needs a new tick, so the browser ran the page's tasks meanwhile.
        self.page('(window.ticks = 0, window.ticker = setInterval(() => ++window.ticks, 100))')
        self.type(' ')
        rounds = 0
        while self.page('vgalab.state === "running" && !vgalab.waitingForKey'):
            ticks = self.page('window.ticks')
            self.wait_for('a tick of the page\'s timer', lambda: self.page('window.ticks') > ticks)
            rounds += 1
        self.assertGreater(rounds, 10)
        self.type(' ')
        self.wait_for_end()
        self.assertEqual(self.page('vgalab.exitStatus'), 0)
        lines = self.page('vgalab.trace')
        self.assertEqual([line for line in lines if line.startswith('getch')], ['getch 32', 'getch 32'])
        # It ended on its own clock when its 30 s were over (or when no
        # creature was left): the status line's last time and number of creatures.
        self.assertIn('outtextxy 200 460 "End of simulate.   Press any key"', lines)
        seconds, creatures = last_shown(lines, 450), last_shown(lines, 580)
        self.assertTrue(seconds == 30 or creatures == 0, f'ended at {seconds} s with {creatures} creatures')


def last_shown(trace, x):
    """The last number colonysim's status line showed at x."""
    prefix = f'outtextxy {x} 10 "'
    shown = [line[len(prefix):-1] for line in trace if line.startswith(prefix)]
    return int(shown[-1]) if shown else None


def main():
    global SITE, NATIVE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--site', required=True)
    parser.add_argument('--native', required=True)
    args, rest = parser.parse_known_args()
    SITE, NATIVE = os.path.abspath(args.site), os.path.abspath(args.native)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()
