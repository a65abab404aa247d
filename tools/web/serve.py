#!/usr/bin/env python3
"""Serves the web build's folder on the loopback, gzip-compressed for browsers that take it, so
what crosses the wire is the gzip size of the game (its wasm and packed files compress to a
third), as a real host would send it.

    serve.py DIR PORT [--bind 127.0.0.1]

A file's build-time FILE.gz beside it (no older than the file) is sent as it is; any other file is
compressed once per version (its size and modification time) and kept in memory. Ranges and
conditional requests of a compressed answer are not needed by the page and get the whole file.
"""
import argparse
import gzip
import http.server
import io
import os
import threading

COMPRESSED = {".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".svg", ".css"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".data": "application/octet-stream", ".js": "text/javascript"}
    cache = {}
    lock = threading.Lock()

    def log_message(self, fmt, *args):  # quiet: the tests' logs are about the game
        pass

    def end_headers(self):
        # The page and its worker must see a new build as soon as it is there.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def gzipped(self, path):
        # The build's own compressed copy, when it is of this version of the file.
        try:
            if os.stat(path + ".gz").st_mtime_ns >= os.stat(path).st_mtime_ns:
                with open(path + ".gz", "rb") as fh:
                    return fh.read()
        except OSError:
            pass
        st = os.stat(path)
        key = (path, st.st_size, st.st_mtime_ns)
        with self.lock:
            body = self.cache.get(key)
        if body is None:
            with open(path, "rb") as fh:
                body = gzip.compress(fh.read(), 9, mtime=0)
            with self.lock:
                for k in [k for k in self.cache if k[0] == path]:
                    del self.cache[k]
                self.cache[key] = body
        return body

    def send_head(self):
        path = self.translate_path(self.path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        try:
            body = self.gzipped(path)
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(int(os.stat(path).st_mtime)))
        self.end_headers()
        return io.BytesIO(body)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("port", type=int)
    ap.add_argument("--bind", default="127.0.0.1")
    a = ap.parse_args()
    handler = lambda *args, **kw: Handler(*args, directory=a.dir, **kw)  # noqa: E731
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
