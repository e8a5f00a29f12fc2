#!/usr/bin/python3
"""Makes the site's index pictures (web/pictures) and the README's screenshot
of a page (docs/web-page.png) in headless Chromium, from the built site.

    pictures.py --site build/web/site --native build/release/bin

Graphics programs are pictured by their canvas at their last key wait (its
own 640x480 pixels), console programs by their console when they have ended.
"""
import base64
import os
import sys

import browser_test as bt

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Pictures(bt.PageTest):
    def test_make_pictures(self):
        for program, chunks in bt.GRAPHICS_RUNS:
            self.open(program, f'clock=virtual&epoch={bt.EPOCH}')
            for keys, _ in chunks[:-1]:
                self.wait_for_key_wait()
                self.type(keys)
            self.wait_for_key_wait()
            data = self.page('document.getElementById("screen").toDataURL("image/png")')
            self.save(f'web/pictures/{program}.png', base64.b64decode(data.split(',', 1)[1]))
            if program == 'mazeplan':
                self.save('docs/web-page.png', self.browser.get_screenshot_as_png())
        for program, chunks in bt.CONSOLE_RUNS:
            self.open(program, f'clock=virtual&epoch={bt.EPOCH}')
            for keys, _ in chunks:
                self.wait_for_key_wait()
                self.type(keys)
            self.wait_for_end()
            console = self.browser.find_element('id', 'console')
            self.save(f'web/pictures/{program}.png', console.screenshot_as_png)

    def save(self, path, data):
        with open(os.path.join(ROOT, path), 'wb') as f:
            f.write(data)
        print('wrote', path, file=sys.stderr)


if __name__ == '__main__':
    sys.argv.append('Pictures')
    bt.main()
