#!/usr/bin/env python3
"""Serves the built site on localhost until Ctrl+C: serve.py SITE_DIR PORT."""
import functools
import http.server
import sys


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    except OSError as error:
        sys.exit(f'vgalab: cannot serve on port {port}: {error.strerror} '
                 '(VGALAB_WEB_PORT=8080 ./vgalab web takes another)')
    print(f'vgalab: serving {site} on http://localhost:{server.server_port}/ (Ctrl+C stops)',
          file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
