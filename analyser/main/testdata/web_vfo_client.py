#!/usr/bin/env python3
"""A web receiver client that asks for a VFO frequency.

Usage: web_vfo_client.py IPC_FOLDER PORT HZ

Fetches the template page /index.wrx from the program's HTTP server on loopback (the server then
knows the client), opens the WebSocket, greets, waits for the set-up message and sends
"SET vfo_freq=HZ". Prints "greeting", "setup" and "sent" lines as it goes.
"""
import base64
import os
import socket
import struct
import sys
import time
import urllib.request


def main():
    port, hz = int(sys.argv[2]), int(sys.argv[3])
    page = urllib.request.urlopen("http://127.0.0.1:%d/index.wrx" % port, timeout=10).read()
    print("page", page.decode(errors="replace").strip(), flush=True)
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall(("GET /ws/ HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % key).encode())
    buf = b""
    while b"\r\n\r\n" not in buf:
        buf += s.recv(4096)
    head, buf = buf.split(b"\r\n\r\n", 1)
    print("status", head.split(b"\r\n")[0].decode(), flush=True)

    def frame():
        nonlocal buf
        while True:
            if len(buf) >= 2:
                n, at = buf[1] & 0x7F, 2
                if n == 126 and len(buf) >= 4:
                    n, at = struct.unpack(">H", buf[2:4])[0], 4
                if (n < 126 or at == 4) and len(buf) >= at + n:
                    payload, buf = buf[at:at + n], buf[at + n:]
                    return payload
            data = s.recv(65536)
            if not data:
                raise SystemExit("closed")
            buf += data

    def send(text):
        data, mask = text.encode(), os.urandom(4)
        s.sendall(bytes([0x81, 0x80 | len(data)]) + mask +
                  bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    print("greeting", frame().decode(errors="replace"), flush=True)
    send("SERVER DE CLIENT client=test type=receiver")
    while True:
        payload = frame()
        if payload.startswith(b"MSG ") and b"setup" in payload:
            break
    print("setup", flush=True)
    send("SET vfo_freq=%d" % hz)
    print("sent", flush=True)
    time.sleep(1.0)  # the main timer takes the request over on one of its next ticks
    s.close()


if __name__ == "__main__":
    main()
