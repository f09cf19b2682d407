#!/usr/bin/env python3
"""An Icom radio (IC-7300, CI-V address 0x94) on a serial device, for the rig control's tests.

It answers CI-V frames addressed to it as the radio would: model id, VFO frequency (also by VFO),
operating mode (also by VFO), filter width, VFO selection, split, meters, the scope queries and
switches; it sets the frequency (also by VFO); it streams scope sweeps of 11 fragments while the
scope is on; with --echo it echoes every frame it receives, as the CI-V bus does; with --garbage
it first sends 12 bytes of garbage and a frame for another address; --ignore CMD leaves frames
with that command byte unanswered. Everything else gets FA.
"""
import argparse
import os
import select
import sys
import termios
import time
import tty

RADIO = 0x94


def le_bcd(value, nbytes):
    out = []
    for _ in range(nbytes):
        low = value % 10
        value //= 10
        high = value % 10
        value //= 10
        out.append(high << 4 | low)
    return bytes(out)


def be_bcd(value, nbytes):
    return bytes(reversed(le_bcd(value, nbytes)))


def from_le_bcd(data):
    value, weight = 0, 1
    for b in data:
        value += (b & 0x0F) * weight + (b >> 4) * weight * 10
        weight *= 100
    return value


class Radio:
    """The radio's CI-V side; `write` takes the bytes it sends (a serial device, LAN datagrams)."""

    def __init__(self, write, args):
        self.write = write
        self.args = args
        self.freq = 7074000
        self.scope_on = False
        self.next_sweep = 0.0
        self.frames_seen = 0
        self.buffer = b""

    def send(self, to, body):
        self.write(bytes([0xFE, 0xFE, to, RADIO]) + bytes(body) + bytes([0xFD]))

    def sweep(self, to):
        total = 11
        header = bytes([0x27, 0x00, 0x00])
        first = header + le_bcd(1, 1) + le_bcd(total, 1) + bytes([0x00]) + le_bcd(
            self.freq, 5) + le_bcd(50000, 5) + bytes([0x00])
        self.send(to, first)
        for n in range(2, total + 1):
            levels = bytes((n * 7 + i) % 160 for i in range(50))
            self.send(to, header + le_bcd(n, 1) + le_bcd(total, 1) + levels)

    def answer(self, frame):
        to, cmd, data = frame[3], frame[4], frame[5:-1]
        if self.args.ignore is not None and cmd == self.args.ignore:
            return
        if cmd == 0x19 and data[:1] == b"\x00":
            self.send(to, [0x19, 0x00, RADIO])
        elif cmd == 0x03:
            self.send(to, bytes([0x03]) + le_bcd(self.freq, 5))
        elif cmd == 0x04:
            self.send(to, [0x04, 0x03, 0x02])  # CW, narrow filter
        elif cmd == 0x25 and len(data) == 1:  # the selected or unselected VFO's frequency
            self.send(to, bytes([0x25, data[0]]) + le_bcd(self.freq, 5))
        elif cmd == 0x25 and len(data) >= 5 and data[0] == 0x00:
            self.tune(from_le_bcd(data[1:]))
            self.send(to, [0xFB])
        elif cmd == 0x26 and data[:1] == b"\x00":  # mode, data mode, filter of the selected VFO
            self.send(to, [0x26, 0x00, 0x03, 0x00, 0x02])
        elif cmd == 0x1A and data == b"\x03":  # filter width
            self.send(to, [0x1A, 0x03, 0x09])
        elif cmd == 0x07:
            self.send(to, [0xFB])
        elif cmd == 0x0F and not data:
            self.send(to, [0x0F, 0x00])
        elif cmd == 0x05 and len(data) >= 4:
            self.tune(from_le_bcd(data))
            self.send(to, [0xFB])
        elif cmd == 0x15 and data[:1] == b"\x02":
            self.send(to, bytes([0x15, 0x02]) + be_bcd(120, 2))
        elif cmd == 0x27 and len(data) >= 2 and data[0] == 0x11:
            self.scope_on = data[1] == 1
            self.send(to, [0xFB])
        elif cmd == 0x27 and len(data) >= 2 and data[0] == 0x14:
            self.send(to, [0x27, 0x14, 0x00, 0x00])
        elif cmd == 0x27 and len(data) >= 2 and data[0] == 0x15:
            self.send(to, bytes([0x27, 0x15, 0x00]) + le_bcd(50000, 5))
        elif cmd == 0x27 and len(data) >= 2 and data[0] == 0x16:
            self.send(to, [0x27, 0x16, 0x00, 0x01])
        elif cmd == 0x27 and len(data) >= 2 and data[0] == 0x18:
            self.send(to, [0x27, 0x18, 0x00, 0x10])
        elif cmd == 0x27 and len(data) >= 2 and data[0] == 0x19:
            self.send(to, bytes([0x27, 0x19, 0x00]) + be_bcd(1050, 2) + bytes([0x01]))
        elif cmd == 0x27 and len(data) >= 3 and data[0] == 0x1A:
            self.send(to, [0xFB])
        else:
            self.send(to, [0xFA])

    def tune(self, freq):
        """Takes a frequency and tells the test so on its output."""
        self.freq = freq
        print(f"tuned {freq}", flush=True)

    def feed(self, chunk):
        """Bytes received: every complete frame addressed to the radio is answered."""
        self.buffer += chunk
        while b"\xFD" in self.buffer:
            frame, self.buffer = self.buffer.split(b"\xFD", 1)
            frame += b"\xFD"
            start = frame.find(b"\xFE\xFE")
            if start < 0:
                continue
            frame = frame[start:]
            while frame[2:3] == b"\xFE":
                frame = frame[1:]
            if len(frame) < 6:
                continue
            if self.args.echo:
                self.write(frame)
            if frame[2] == RADIO:
                self.frames_seen += 1
                self.answer(frame)

    def tick(self):
        """Streams a sweep every 0.2 s while the scope is on."""
        if self.scope_on and time.time() >= self.next_sweep:
            self.sweep(0xE0)
            self.next_sweep = time.time() + 0.2

    def garbage(self):
        """12 bytes of garbage and a frame for another address."""
        self.write(bytes(range(0x20, 0x2C)))
        self.write(bytes([0xFE, 0xFE, 0x5A, RADIO, 0x03, 0x00, 0x40, 0x07, 0x07, 0x00, 0xFD]))


def run_on_device(fd, args):
    radio = Radio(lambda data: os.write(fd, data), args)
    if args.garbage:
        radio.garbage()
    deadline = time.time() + args.seconds
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.02)
        if ready:
            try:
                radio.feed(os.read(fd, 4096))
            except OSError:
                pass
        radio.tick()


def add_radio_options(parser):
    parser.add_argument("--echo", action="store_true")
    parser.add_argument("--garbage", action="store_true")
    parser.add_argument("--ignore", type=lambda s: int(s, 16))
    parser.add_argument("--seconds", type=float, default=30.0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("device")
    add_radio_options(parser)
    args = parser.parse_args()
    fd = os.open(args.device, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attributes = termios.tcgetattr(fd)
    attributes[3] &= ~termios.ECHO
    termios.tcsetattr(fd, termios.TCSANOW, attributes)
    print("ready", flush=True)
    run_on_device(fd, args)


if __name__ == "__main__":
    sys.exit(main())
