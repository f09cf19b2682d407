#!/usr/bin/env python3
"""An Icom radio on the network, for the rig control's tests of its LAN protocol, on loopback.

Three UDP ports: control, serial (CI-V frames inside datagrams, answered by the emulated radio
of emulated_radio.py) and audio. Each port answers "Connect" with CONNECTED and "are you ready"
with I-AM-READY; the control port checks the log-in against --user and --password, answers it,
sends its capabilities and connection info after the token, its status (the serial and audio
ports) after the controller's connection info, and answers pings after --ping-delay seconds.
The control port's number is written to --port-file once the sockets are bound.

--reject answers every log-in as invalid. --corrupt also sends, before the log-in response, a
96-byte datagram whose length field says 100, then before each CI-V answer a datagram that
announces more CI-V bytes than it holds, and from a socket of another port a CI-V frame that
reports 3.5 MHz; none of these may reach the rig state.
All integers little-endian unless marked big-endian.
"""
import argparse
import os
import select
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from emulated_radio import Radio, add_radio_options, le_bcd  # noqa: E402

TABLE = bytes(range(32, 127))  # the credential table: the printable characters in order
RADIO_ID = 0x12345678
TOKEN = 0xCAFEF00D
REJECTED = 0xFEFFFFFF


def encode(text):
    """A user name or password as the log-in carries it (16 bytes, zero-filled)."""
    out = bytearray(16)
    for i, c in enumerate(text.encode("ascii")[:16]):
        index = (c + i) & 0xFF
        if index > 126:
            index %= 127
        elif index >= 32:
            index -= 32
        out[i] = TABLE[index]
    return bytes(out)


def packet(length, kind, sequence=0, receiver=0):
    p = bytearray(length)
    struct.pack_into("<IHHII", p, 0, length, kind, sequence, RADIO_ID, receiver)
    return p


class LanRadio:
    def __init__(self, args):
        self.args = args
        self.control = self.bind()
        self.serial = self.bind()
        self.audio = self.bind()
        self.foreign = self.bind()
        self.peer = {}  # socket -> the controller's address on it
        self.peer_id = {}  # socket -> the controller's sender id
        self.civ_sequence = 0
        self.radio = Radio(self.send_civ, args)

    @staticmethod
    def bind():
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        return s

    @staticmethod
    def port_of(s):
        return s.getsockname()[1]

    def reply(self, s, p):
        struct.pack_into("<I", p, 12, self.peer_id.get(s, 0))
        s.sendto(bytes(p), self.peer[s])

    def civ_packet(self, data, count=None):
        p = packet(21 + len(data), 0)
        self.civ_sequence = (self.civ_sequence + 1) & 0xFFFF
        p[0x10] = 0xC1
        struct.pack_into("<H", p, 0x11, len(data) if count is None else count)
        struct.pack_into(">H", p, 0x13, self.civ_sequence)
        p[0x15:] = data
        return p

    def send_civ(self, data):
        if self.serial not in self.peer:
            return
        if self.args.corrupt:
            wrong = bytes([0xFE, 0xFE, 0xE0, 0x94, 0x00]) + le_bcd(3500000, 5) + b"\xFD"
            self.reply(self.serial, self.civ_packet(wrong, count=len(wrong) + 20))
            self.foreign.sendto(bytes(self.civ_packet(wrong)), self.peer[self.serial])
        self.reply(self.serial, self.civ_packet(data))

    def on_control_packet(self, s, kind):
        if kind == 3:  # Connect
            self.reply(s, packet(16, 4))
        elif kind == 6:  # are you ready
            self.reply(s, packet(16, 6))

    def on_login(self, d):
        user, password = d[0x40:0x50], d[0x50:0x60]
        ok = not self.args.reject and user == encode(self.args.user) and password == encode(
            self.args.password)
        if self.args.corrupt:
            bad = packet(96, 0)
            struct.pack_into("<I", bad, 0, 100)
            self.reply(self.control, bad)
        p = packet(96, 0)
        p[0x1A:0x1C] = d[0x1A:0x1C]  # the token request id
        struct.pack_into("<I", p, 0x1C, TOKEN)
        struct.pack_into("<I", p, 0x30, 0 if ok else REJECTED)
        self.reply(self.control, p)

    def send_capabilities_and_info(self):
        caps = packet(168, 0)
        caps[0x52:0x52 + 7] = b"IC-9700"
        caps[0x72:0x72 + 12] = b"LAN emulator"
        self.reply(self.control, caps)
        self.send_connection_info()

    def send_connection_info(self):
        info = packet(144, 0)
        info[0x2B] = 0x11
        struct.pack_into("<I", info, 0x2C, 0x01020304)
        info[0x40:0x40 + 7] = b"IC-9700"
        self.reply(self.control, info)

    def send_status(self):
        status = packet(80, 0)
        struct.pack_into(">H", status, 0x42, self.port_of(self.serial))
        struct.pack_into(">H", status, 0x46, self.port_of(self.audio))
        self.reply(self.control, status)

    def on_control_port(self, d):
        length = len(d)
        if length == 128:
            self.on_login(d)
        elif length == 64:  # the token: capabilities and connection info follow
            self.send_capabilities_and_info()
        elif length == 144:  # the controller's connection info: the status and ours again
            self.send_status()
            self.send_connection_info()
        elif length == 21 and d[0x10] == 0:  # ping request
            time.sleep(self.args.ping_delay)
            pong = packet(21, 7)
            pong[0x10] = 1
            pong[0x11:0x15] = d[0x11:0x15]
            self.reply(self.control, pong)

    def on_datagram(self, s, d, address):
        if len(d) < 16:
            return
        self.peer[s] = address
        self.peer_id[s] = struct.unpack_from("<I", d, 8)[0]
        kind = struct.unpack_from("<H", d, 4)[0]
        if len(d) == 16:
            self.on_control_packet(s, kind)
        elif s is self.control:
            self.on_control_port(d)
        elif s is self.serial and len(d) > 21 and kind == 0 and d[0x10] == 0xC1:
            count = struct.unpack_from("<H", d, 0x11)[0]
            self.radio.feed(bytes(d[0x15:0x15 + count]))

    def run(self):
        with open(self.args.port_file + ".part", "w") as f:
            f.write(str(self.port_of(self.control)))
        os.rename(self.args.port_file + ".part", self.args.port_file)
        sockets = [self.control, self.serial, self.audio]
        deadline = time.time() + self.args.seconds
        while time.time() < deadline:
            ready, _, _ = select.select(sockets, [], [], 0.02)
            for s in ready:
                d, address = s.recvfrom(1500)
                self.on_datagram(s, bytearray(d), address)
            self.radio.tick()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--reject", action="store_true")
    parser.add_argument("--corrupt", action="store_true")
    parser.add_argument("--ping-delay", type=float, default=0.0)
    add_radio_options(parser)
    LanRadio(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
