#!/usr/bin/env python3
"""A small web-stream server on loopback for the stream input tests.

Usage: stream_server.py FOLDER

Serves the files of FOLDER at http://127.0.0.1:<port>/<name> as a stream would: HTTP/1.0, no
length, the bytes, then the connection closes. The content type follows the extension: .m3u
"audio/x-mpegurl", .ogg "application/ogg", .vt "audio/vlfrx", anything else
"application/octet-stream". A file whose name holds "stall" is sent, then the connection stays
open without more bytes for 10 s. A file whose name holds "pause" and a number N is sent in two
halves with N seconds between them. Prints the port on the first line, then the path of every
request as it comes.
"""
import http.server
import os
import re
import sys
import time

TYPES = {".m3u": "audio/x-mpegurl", ".ogg": "application/ogg", ".vt": "audio/vlfrx"}


def main():
    folder = sys.argv[1]

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            print(self.path, flush=True)
            path = os.path.join(folder, os.path.basename(self.path))
            if not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                data = f.read()
            self.send_response(200)
            kind = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
            self.send_header("Content-Type", kind)
            self.end_headers()
            pause = re.search(r"pause(\d+)", path)
            if pause:
                half = len(data) // 2
                self.wfile.write(data[:half])
                self.wfile.flush()
                time.sleep(int(pause.group(1)))
                data = data[half:]
            self.wfile.write(data)
            if "stall" in path:
                self.wfile.flush()
                time.sleep(10)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
