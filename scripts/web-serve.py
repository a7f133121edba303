#!/usr/bin/env python3
"""Serves the web build (build/web) over HTTP and prints its address.

Loopback only unless WEB_HOST says otherwise (WEB_HOST=0.0.0.0 for a phone on the same network); PORT picks the
port, else a free one is taken. Stops on Ctrl-C or SIGTERM.
"""

import argparse
import functools
import http.server
import os
import signal
import socket
import sys

# Browsers compile WebAssembly while it downloads only when it comes as application/wasm.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".script": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".css": "text/css; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # A rebuilt game is what the next reload gets.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("WEB_SERVE_QUIET") != "1":
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def server_bind(self):
        if ":" in self.server_address[0]:
            self.address_family = socket.AF_INET6
            self.socket = socket.socket(self.address_family, self.socket_type)
        super().server_bind()


def address_for_people(host, port):
    if host in ("0.0.0.0", "::"):
        # Any address of this machine: name the one a phone on the network would reach.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            try:
                probe.connect(("10.255.255.255", 1))
                host = probe.getsockname()[0]
            except OSError:
                host = "127.0.0.1"
    shown = f"[{host}]" if ":" in host else host
    return f"http://{shown}:{port}/"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "web")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.environ.get("WEB_DIR", root), help="folder to serve (build/web)")
    parser.add_argument("--host", default=os.environ.get("WEB_HOST", "127.0.0.1"))
    parser.add_argument("--port", type=int, default=int(os.environ.get("PORT", "0") or 0))
    options = parser.parse_args()

    folder = os.path.abspath(options.dir)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print(f"web-serve: no web build in {folder} (make web builds it)", file=sys.stderr)
        return 1
    try:
        server = Server((options.host, options.port), functools.partial(Handler, directory=folder))
    except OSError as error:
        print(f"web-serve: cannot listen on {options.host}:{options.port}: {error.strerror}", file=sys.stderr)
        return 1
    def stop(*_):
        # Once: a second signal while the first unwinds would only print a traceback.
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    port = server.server_address[1]
    print(f"Serving {folder} at {address_for_people(options.host, port)}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
