#!/usr/bin/env python3
"""Serves the example's site icon on 127.0.0.1 for tools/run.

Each request touches a marker file and may wait a while before answering, so that the run command can
photograph the progress window while the program fetches the icon during its first load.
"""
import argparse
import http.server
import pathlib
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("directory")
    parser.add_argument("--marker", help="file touched when a request arrives")
    parser.add_argument("--delay", type=float, default=0.0, help="seconds to wait before answering")
    parser.add_argument("--lifetime", type=float, default=3600.0, help="seconds before the server stops")
    args = parser.parse_args()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=args.directory, **kw)

        def do_GET(self):
            if args.marker:
                pathlib.Path(args.marker).touch()
            time.sleep(args.delay)
            super().do_GET()

        def log_message(self, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
