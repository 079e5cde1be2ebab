#!/usr/bin/env python3
"""Serves the built web edition on this machine the way a static host should serve it.

    serve_web.py [--port PORT] [--bind ADDRESS] SITE_DIR      (127.0.0.1:8080 by default)

What it sends, and what any host of the site needs to send too (the README's web section):

  - the right types: .wasm as application/wasm, .webmanifest as application/manifest+json,
    .js as text/javascript, .data as application/octet-stream;
  - compression: text, the program and the asset packages gzip-compressed for a browser that
    accepts it (Content-Encoding: gzip, Vary: Accept-Encoding); pictures as they are;
  - Cache-Control: no-cache on every file, so the browser asks again each time (a cheap 304
    while the file has not changed: each answer has a strong ETag and a Last-Modified); only a
    file asked for at its own content hash (?v=, as the page asks for the asset packages) is
    immutable for a year. The service worker (sw.js) and the page must never be cached longer,
    or a new build would not reach the players;
  - Content-Length on every answer, and HEAD as GET without the body.

The compressed copies are made once per file version and kept in memory. Only GET and HEAD;
a path outside the site, or a folder without index.html, is 404.
"""
import argparse
import email.utils
import gzip
import hashlib
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
# Compressed when asked for: everything but the pictures, which are compressed already.
COMPRESSED = {".html", ".js", ".json", ".webmanifest", ".wasm", ".data", ".svg", ".txt", ".ico"}
SMALLEST_COMPRESSED = 1024
LONG_LIVED = "public, max-age=31536000, immutable"
REVALIDATED = "no-cache"


class FileVersions:
    """The bytes, hash and compressed bytes of each file, once per (size, time written)."""

    def __init__(self):
        self._lock = threading.Lock()
        self._known = {}

    def get(self, path):
        st = os.stat(path)
        key = (path, st.st_size, st.st_mtime_ns)
        with self._lock:
            entry = self._known.get(key)
        if entry is None:
            with open(path, "rb") as f:
                data = f.read()
            entry = {"data": data, "sha256": hashlib.sha256(data).hexdigest(), "mtime": st.st_mtime, "gzip": None}
            with self._lock:
                self._known[key] = entry
        return entry

    def compressed(self, entry):
        if entry["gzip"] is None:
            # mtime=0: the same file always compresses to the same bytes
            entry["gzip"] = gzip.compress(entry["data"], compresslevel=9, mtime=0)
        return entry["gzip"]


class SiteHandler(http.server.BaseHTTPRequestHandler):
    """A static site from `site` (set on a subclass, or through make_handler)."""

    site = None
    versions = FileVersions()
    protocol_version = "HTTP/1.1"
    server_version = "TirimoServe/1"

    def log_message(self, fmt, *args):
        if getattr(self, "quiet", False):
            return
        super().log_message(fmt, *args)

    def handle(self):
        try:
            super().handle()
        except (ConnectionResetError, BrokenPipeError):
            pass  # the browser went away in the middle of an answer: no one to tell

    def site_file(self, path):
        """The file under the site a URL path names, or None."""
        root = os.path.realpath(self.site)
        rel = urllib.parse.unquote(path).lstrip("/")
        full = os.path.realpath(os.path.join(root, rel))
        if full != root and not full.startswith(root + os.sep):
            return None
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        return full if os.path.isfile(full) else None

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        path = self.site_file(url.path)
        if path is None:
            self.send_plain(404, "not found\n", send_body)
            return
        self.send_site_file(path, urllib.parse.parse_qs(url.query), send_body)

    def send_plain(self, status, text, send_body):
        body = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", REVALIDATED)
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def send_site_file(self, path, query, send_body):
        """The file's answer: 304 when the browser has this version, else the file itself."""
        entry = self.versions.get(path)
        ext = os.path.splitext(path)[1].lower()
        accepts = self.headers.get("Accept-Encoding", "")
        encoded = (ext in COMPRESSED and len(entry["data"]) >= SMALLEST_COMPRESSED
                   and any(part.split(";")[0].strip() == "gzip" for part in accepts.split(",")))
        body = self.versions.compressed(entry) if encoded else entry["data"]
        tag = '"%s%s"' % (entry["sha256"][:32], "-gz" if encoded else "")
        # Immutable only at its own content hash: an old ?v= must not keep the new bytes a year.
        asked = query.get("v", [""])[0]
        immutable = len(asked) >= 8 and entry["sha256"].startswith(asked)
        status = 304 if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")] else 200
        self.send_response(status)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Cache-Control", LONG_LIVED if immutable else REVALIDATED)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(entry["mtime"], usegmt=True))
        self.send_header("X-Content-Type-Options", "nosniff")
        if ext in COMPRESSED:
            self.send_header("Vary", "Accept-Encoding")
        if encoded:
            self.send_header("Content-Encoding", "gzip")
        if status == 304:
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.send_body(path, body)

    def send_body(self, path, body):
        """Writes the answer's body; a test server overrides it to break a download."""
        self.wfile.write(body)


def make_handler(site, quiet=False):
    return type("Site", (SiteHandler,), {"site": os.path.abspath(site), "quiet": quiet})


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("site", help="the built site (build-web/site)")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    args = ap.parse_args(argv)
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print("serve_web: no index.html in %s: build the web edition first (tools/setup.sh web)" % args.site,
              file=sys.stderr)
        return 2
    server = http.server.ThreadingHTTPServer((args.bind, args.port), make_handler(args.site))
    print("serve_web: http://%s:%d/ serves %s (Ctrl-C stops it)" % (args.bind, server.server_address[1], args.site))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
