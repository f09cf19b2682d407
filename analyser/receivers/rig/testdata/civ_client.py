#!/usr/bin/env python3
"""A CI-V client program on a serial device: asks the radio (0x94) for its frequency once, then
prints every frame it receives for --seconds, one line of hexadecimal bytes each."""
import argparse
import os
import select
import sys
import time
import tty


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("device")
    parser.add_argument("--seconds", type=float, default=3.0)
    args = parser.parse_args()
    fd = os.open(args.device, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    os.write(fd, bytes([0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD]))
    buffer = b""
    deadline = time.time() + args.seconds
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            buffer += os.read(fd, 4096)
        while b"\xFD" in buffer:
            frame, buffer = buffer.split(b"\xFD", 1)
            print(" ".join("%02X" % b for b in frame + b"\xFD"), flush=True)


if __name__ == "__main__":
    sys.exit(main())
