#!/usr/bin/env python3
"""Serves the web build (build/web) over HTTP and prints its address.

Loopback only unless WEB_HOST says otherwise (WEB_HOST=0.0.0.0 for a phone on the same network); PORT picks the
port, else a free one is taken. Stops on Ctrl-C or SIGTERM.

Served as a phone should get it: the precompressed copy that the browser accepts (NAME.br, else NAME.gz, else NAME)
with Content-Encoding and Vary: Accept-Encoding; names that carry a content hash (knife-game.0123456789abcdef.wasm)
cached for a year as immutable, everything else (index.html, the manifest, the service worker) revalidated each
time (no-cache, with an ETag).
"""

import argparse
import email.utils
import functools
import hashlib
import http.server
import os
import re
import signal
import socket
import sys
import urllib.parse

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


TYPES[".webmanifest"] = "application/manifest+json"
# The hash scripts/web-package.py puts in a name: such a file never changes.
HASHED = re.compile(r"\.[0-9a-f]{16}\.[A-Za-z0-9]+$")
IMMUTABLE = "public, max-age=31536000, immutable"
# The precompressed copies web-package.py makes, the better one first.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted_encodings(header):
    """The codings of an Accept-Encoding header with a quality above zero."""
    accepted = set()
    for part in (header or "").split(","):
        coding, _, params = part.strip().partition(";")
        quality = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if coding and quality > 0:
            accepted.add(coding.strip().lower())
    return accepted


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        # Only files of the folder itself: the page has no sub-folders, and nothing outside may be named.
        name = path.lstrip("/") or "index.html"
        if "/" in name or "\\" in name or name.startswith(".") or name.endswith((".br", ".gz")):
            self.send_error(404, "File not found")
            return None
        full = os.path.join(self.directory, name)
        if not os.path.isfile(full):
            self.send_error(404, "File not found")
            return None
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        chosen, coding = full, None
        for candidate, suffix in ENCODINGS:
            if candidate in accepted and os.path.isfile(full + suffix):
                chosen, coding = full + suffix, candidate
                break
        try:
            body = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(body.fileno())
        tag = '"%s"' % hashlib.sha1(f"{name}:{coding}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:20]
        cache = IMMUTABLE if HASHED.search(name) else "no-cache"
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            body.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", cache)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(full))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", cache)
        self.end_headers()
        return body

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
