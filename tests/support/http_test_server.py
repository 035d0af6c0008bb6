#!/usr/bin/env python3
"""A small HTTP/1.1 server on 127.0.0.1 for the native tests.

Prints "PORT <n>" once it listens. Routes:
  /files/<path>              a file below --root (playlists get the HLS media type)
  /live/<dir>/index.m3u8     a sliding window over <dir>/index.m3u8's segments that moves on by
                             `step` segments per fetch (query: window, initial, step, endlist)
  /live/<dir>/<segment>      that segment file
  /status/<code>             that status, with a made-up reason phrase
  /redirect?to=<url>&code=n  a redirect (302 unless `code` says otherwise)
  /chain/<n>                 n redirects in a row, then "end"
  /echo                      the request as JSON: method, path, headers, body
  /body?ct=<type>&hex=<hex>  the given bytes with the given Content-Type
  /stall-head                never answers
  /stall-body                a head promising 1000 bytes, then 10 bytes and silence
  /cut                       a head promising 1000 bytes, then 100 bytes and a closed socket
  /big?size=<n>[&id=<tag>]   n bytes of a repeating pattern; with a tag, its progress is kept
  /__sent?id=<tag>           that /big transfer as JSON: bytes sent, state (sending, finished,
                             broken: the client went away)
  /drip?count=&size=&every=  `count` pieces of `size` bytes, one per `every` ms; chunked
                             encoding (no announced length) with chunked=1
  /cut-chunked               a chunked body that stops after 100 bytes and a closed socket
  /drop                      the connection closed without an answer
  /__log                     every request path so far, one per line
"""
import argparse
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

LOG = []
LOG_LOCK = threading.Lock()
LIVE_FETCHES = {}
SENT = {}


def media_type(path):
    if path.endswith(".m3u8"):
        return "application/vnd.apple.mpegurl"
    if path.endswith(".ts"):
        return "video/mp2t"
    return "application/octet-stream"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type="text/plain", reason=None, extra=()):
        self.send_response(status, reason)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_HEAD(self):
        self.do_GET()

    def do_POST(self):
        self.do_GET()

    def do_PUT(self):
        self.do_GET()

    def do_GET(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.request_body = self.rfile.read(length) if length else b""
        parts = urlsplit(self.path)
        path, query = parts.path, parse_qs(parts.query)
        with LOG_LOCK:
            LOG.append(self.path)
        if path.startswith("/files/"):
            return self.serve_file(path[len("/files/"):])
        if path.startswith("/live/"):
            return self.serve_live(path[len("/live/"):], query)
        if path.startswith("/status/"):
            code = int(path[len("/status/"):])
            return self.send_body(code, b"status body", reason="Made Up Phrase")
        if path == "/redirect":
            code = int(query.get("code", ["302"])[0])
            return self.send_body(code, b"moved", extra=[("Location", query["to"][0])])
        if path.startswith("/chain/"):
            left = int(path[len("/chain/"):])
            if left == 0:
                return self.send_body(200, b"end")
            return self.send_body(302, b"", extra=[("Location", "/chain/%d" % (left - 1))])
        if path == "/echo":
            body = self.request_body.decode("utf-8", "replace")
            headers = {}
            for name, value in self.headers.items():
                headers.setdefault(name.lower(), value)
            answer = {"method": self.command, "path": self.path, "headers": headers, "body": body}
            return self.send_body(200, json.dumps(answer).encode(), "application/json")
        if path == "/body":
            body = bytes.fromhex(query.get("hex", [""])[0])
            extra = []
            if "ct" in query:
                extra.append(("Content-Type", query["ct"][0]))
            self.send_response(int(query.get("status", ["200"])[0]))
            for name, value in extra:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if path == "/stall-head":
            time.sleep(3600)
            return
        if path in ("/stall-body", "/cut"):
            # /cut?sent=N sends N bytes of twice as many announced before closing.
            sent = int(query.get("sent", ["100"])[0])
            self.send_response(200)
            self.send_header("Content-Length", str(max(1000, 2 * sent)))
            self.end_headers()
            self.wfile.write(b"x" * (10 if path == "/stall-body" else sent))
            self.wfile.flush()
            if path == "/stall-body":
                time.sleep(3600)
            self.close_connection = True
            return
        if path == "/big":
            size = int(query["size"][0])
            tag = query.get("id", [None])[0]
            self.send_response(200)
            if query.get("unsized", ["0"])[0] == "1":
                self.close_connection = True   # the body ends with the connection
            else:
                self.send_header("Content-Length", str(size))
            self.end_headers()
            block = bytes(range(256)) * 256
            sent = 0
            try:
                while sent < size:
                    piece = block[: min(len(block), size - sent)]
                    self.wfile.write(piece)
                    sent += len(piece)
                    if tag:
                        SENT[tag] = {"sent": sent, "state": "sending"}
            except OSError:
                if tag:
                    SENT[tag] = {"sent": sent, "state": "broken"}
                self.close_connection = True
                return
            if tag:
                SENT[tag] = {"sent": sent, "state": "finished"}
            return
        if path == "/__sent":
            answer = SENT.get(query["id"][0], {"sent": 0, "state": "unknown"})
            return self.send_body(200, json.dumps(answer).encode(), "application/json")
        if path == "/drip":
            return self.drip(query)
        if path == "/cut-chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"64\r\n" + b"x" * 100 + b"\r\n")
            self.wfile.flush()
            self.close_connection = True
            return
        if path == "/drop":
            self.close_connection = True
            return
        if path == "/__log":
            with LOG_LOCK:
                body = "\n".join(LOG).encode()
            return self.send_body(200, body)
        self.send_body(404, b"not found")

    def drip(self, query):
        count = int(query.get("count", ["1"])[0])
        size = int(query.get("size", ["1"])[0])
        every = int(query.get("every", ["0"])[0]) / 1000
        chunked = query.get("chunked", ["0"])[0] == "1"
        self.send_response(200)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(count * size))
        self.end_headers()
        try:
            for index in range(count):
                if index:
                    time.sleep(every)
                piece = bytes((index + offset) % 256 for offset in range(size))
                if chunked:
                    piece = b"%x\r\n" % size + piece + b"\r\n"
                self.wfile.write(piece)
                self.wfile.flush()
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True   # the client went away

    def serve_file(self, relative):
        full = os.path.realpath(os.path.join(self.root, unquote(relative)))
        if not full.startswith(os.path.realpath(self.root)) or not os.path.isfile(full):
            return self.send_body(404, b"not found")
        with open(full, "rb") as handle:
            body = handle.read()
        self.send_body(200, body, media_type(full))

    def serve_live(self, relative, query):
        directory, name = os.path.split(relative)
        if name != "index.m3u8":
            return self.serve_file(relative)
        with open(os.path.join(self.root, directory, "index.m3u8")) as handle:
            lines = handle.read().splitlines()
        segments = []
        info = None
        for line in lines:
            if line.startswith("#EXTINF"):
                info = line
            elif line and not line.startswith("#"):
                segments.append((info, line))
        window = int(query.get("window", ["3"])[0])
        initial = int(query.get("initial", ["2"])[0])
        step = int(query.get("step", ["1"])[0])
        with LOG_LOCK:
            fetches = LIVE_FETCHES.get(relative, 0)
            LIVE_FETCHES[relative] = fetches + 1
        end = min(len(segments), initial + fetches * step)
        start = max(0, end - window)
        text = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:2",
                "#EXT-X-MEDIA-SEQUENCE:%d" % start]
        for info, uri in segments[start:end]:
            text += [info, uri]
        if end == len(segments) and query.get("endlist", ["1"])[0] == "1":
            text.append("#EXT-X-ENDLIST")
        self.send_body(200, ("\n".join(text) + "\n").encode(), media_type(name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    args = parser.parse_args()
    Handler.root = args.root
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    # Standard input is the test program's lifeline: its end, however it comes, ends the server.
    threading.Thread(target=lambda: (sys.stdin.buffer.read(), os._exit(0)), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
