#!/usr/bin/env python3
"""A small HTTPS server standing in for the game's remote services in tests.

It listens on 127.0.0.1 at an ephemeral port (written to --port-file once it listens),
answers from a JSON configuration, and appends one JSON line per request to --log
(method, path, query, body), so a test can see exactly what the game asked for.

Configuration: {"routes": {"<path>": <reply>, ...}, "root": "<dir>"}. A path not listed is
served from the root directory when such a file exists, else answered with 404. A reply is
{"status": 200, "pieces": ["PA", "SS"], "piece_delay": 0.05, "stall": 0,
 "redirect": "<location>", "make_dir": "<path>"}: the body goes out in its pieces, each
flushed on its own after the delay ("{self}" in a piece stands for the peer's own address); "stall" waits that many seconds before answering
anything; "make_dir" creates a directory first (to stand in the way of the client's file).
A route may instead be {"sequence": [<reply>, ...]}: its requests get the replies in turn, and
the last one again once they are used up.
"""

import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self, body):
        parts = urllib.parse.urlsplit(self.path)
        entry = {"method": self.command, "path": parts.path, "query": parts.query,
                 "body": body.decode("latin-1"),
                 "headers": {k.lower(): v for k, v in self.headers.items()}}
        with self.server.log_lock:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")
                log.flush()
        return parts.path

    def answer(self, path):
        routes = self.server.config.get("routes", {})
        reply = routes.get(path)
        if reply is not None and "sequence" in reply:
            with self.server.log_lock:
                served = self.server.served.get(path, 0)
                self.server.served[path] = served + 1
            reply = reply["sequence"][min(served, len(reply["sequence"]) - 1)]
        if reply is None:
            root = self.server.config.get("root")
            file_path = os.path.realpath(os.path.join(root, path.lstrip("/"))) if root else None
            if file_path and file_path.startswith(os.path.realpath(root) + os.sep) \
                    and os.path.isfile(file_path):
                with open(file_path, "rb") as served:
                    reply = {"status": 200, "data": served.read()}
            else:
                reply = {"status": 404, "pieces": ["not found"]}
        time.sleep(reply.get("stall", 0))
        if "make_dir" in reply:
            os.makedirs(reply["make_dir"], exist_ok=True)
        status = reply.get("status", 200)
        self.send_response(status)
        if "redirect" in reply:
            self.send_header("Location", reply["redirect"])
        self.send_header("Content-Type", "text/plain")
        self.end_headers()
        self.wfile.flush()
        pieces = [reply["data"]] if "data" in reply else \
            [p.replace("{self}", self.server.address).encode("latin-1")
             for p in reply.get("pieces", [])]
        for piece in pieces:
            time.sleep(reply.get("piece_delay", 0))
            self.wfile.write(piece)
            self.wfile.flush()

    def do_GET(self):
        self.answer(self.record(b""))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(self.record(self.rfile.read(length)))


def end_with_parent(parent):
    """The peer ends when the test that started it is gone, even when it was killed."""
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    arguments = parser.parse_args()

    threading.Thread(target=end_with_parent, args=(os.getppid(),), daemon=True).start()
    with open(arguments.config, encoding="utf-8") as config:
        settings = json.load(config)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.config = settings
    server.log_path = arguments.log
    server.log_lock = threading.Lock()
    server.served = {}
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(arguments.cert, arguments.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.address = "https://127.0.0.1:%d" % server.server_address[1]

    temporary = arguments.port_file + ".part"
    with open(temporary, "w", encoding="utf-8") as port_file:
        port_file.write(str(server.server_address[1]))
    os.rename(temporary, arguments.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
