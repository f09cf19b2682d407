"""A simulated SDR-IQ / SDR-IP receiver for the tests: python3 standard library only.

It speaks ASCP on a TCP port of the loopback interface (the test's USB byte link reaches it the
same way): it answers the requests for versions, target name, serial number and interface
version, echoes every control item it is set to, takes AD6620 register writes, and while its
receiver state is "run" it streams a ramp of I/Q pairs (pair n: I = n, Q = ~n, 16 bits each) in
8194-byte data items over TCP, or with --data udp in 1027-byte datagrams (03 84, 256 pairs, one
byte more) to the client's address at the port + 1.

Lines it prints (flushed), for the test to read:
  port N                      the TCP port it listens on
  connection K                the K-th connection was accepted
  request ITEM                a request of a control item (hex)
  set ITEM                    a control item was set (hex); "run" and "idle" for the state,
                              the frequency in Hz for the NCO (0020)
  ad6620 writes=W taps=T first=R:V last=R:V   after the closing register write
  ack after N items           an acknowledge of the data items, N since the one before
Scenarios (--scenario):
  normal      as above
  drop=N      closes the connection after N data items (once), then serves the next one
  firmware    answers only the firmware-version request
  garbage=N   in place of the first data item, N replies with the unknown item 0x0048 and
              a pause of 0.5 s
"""
import argparse
import select
import socket
import struct
import sys
import time


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def header(length, kind):
    return struct.pack("<H", (length & 0x1FFF) | (kind << 13))


def control_reply(item, payload):
    return header(4 + len(payload), 0) + struct.pack("<H", item) + payload


class Receiver:
    def __init__(self, args):
        self.args = args
        self.scenario, _, value = args.scenario.partition("=")
        self.value = int(value) if value else 0
        self.pair = 0          # next ramp pair
        self.running = False
        self.items = 0         # data items sent on this connection
        self.since_ack = 0
        self.dropped = False
        self.garbage_sent = False
        self.writes = []
        self.inbox = b""

    # ---- what the analyser sends ----
    def messages(self, data):
        self.inbox += data
        while len(self.inbox) >= 2:
            length = struct.unpack("<H", self.inbox[:2])[0] & 0x1FFF or 8194
            if len(self.inbox) < length:
                return
            message, self.inbox = self.inbox[:length], self.inbox[length:]
            yield message

    def answer(self, m, conn):
        kind = m[1] >> 5
        item = struct.unpack("<H", m[2:4])[0] if len(m) >= 4 else -1
        if kind == 1:
            say("request %04X" % item)
            if self.scenario == "firmware" and not (item == 4 and m[4] == 1):
                return
            if item == 4:
                conn.sendall(control_reply(4, bytes([m[4], 123 if m[4] == 1 else 7])))
            elif item == 1:
                conn.sendall(control_reply(1, b"SDR-IQ\0"))
            elif item == 2:
                conn.sendall(control_reply(2, b"SIM00042\0"))
            elif item == 3:
                conn.sendall(control_reply(3, struct.pack("<H", 9)))
        elif kind == 0:
            if item == 0x18:
                self.running = m[5] == 2
                say("set 0018 " + ("run" if self.running else "idle"))
            elif item == 0x20:
                say("set 0020 %d" % struct.unpack("<I", m[5:9])[0])
            else:
                say("set %04X" % item)
            conn.sendall(m)  # the receiver confirms a setting by sending it back
        elif kind == 3:
            say("ack after %d items" % self.since_ack)
            self.since_ack = 0
        elif kind == 5:
            reg, value = struct.unpack("<Hi", m[2:8])
            self.writes.append((reg, value))
            if reg == 0x300 and value == 8:
                taps = len([w for w in self.writes if w[0] < 0x100])
                say("ad6620 writes=%d taps=%d first=%X:%d last=%X:%d" % (
                    len(self.writes), taps, self.writes[0][0], self.writes[0][1], reg, value))
                self.writes = []

    # ---- what the receiver streams ----
    def ramp(self, pairs):
        out = bytearray()
        for n in range(self.pair, self.pair + pairs):
            out += struct.pack("<HH", n & 0xFFFF, ~n & 0xFFFF)
        self.pair += pairs
        return bytes(out)

    def send_data(self, conn, udp, peer):
        if self.scenario == "garbage" and not self.garbage_sent:
            self.garbage_sent = True
            for _ in range(self.value):
                conn.sendall(control_reply(0x48, b"\0\0"))
            return 0.5  # nothing else for a while, so the errors are counted by themselves
        if self.args.data == "udp":
            udp.sendto(b"\x03\x84" + self.ramp(256) + b"\0", (peer, self.args.udp_port))
        else:
            conn.sendall(b"\x00\x80" + self.ramp(2048))
            self.items += 1
            self.since_ack += 1
        return 0.0

    def serve(self, conn, udp, peer):
        self.items = 0
        self.inbox = b""
        per_item = (256 if self.args.data == "udp" else 2048) / float(self.args.rate)
        next_item = time.monotonic()
        while True:
            timeout = max(0.0, next_item - time.monotonic()) if self.running else 0.5
            readable, _, _ = select.select([conn], [], [], timeout)
            if readable:
                data = conn.recv(65536)
                if not data:
                    return
                for m in self.messages(data):
                    self.answer(m, conn)
            if self.running and time.monotonic() >= next_item:
                next_item += per_item + self.send_data(conn, udp, peer)
                if self.scenario == "drop" and not self.dropped and self.items >= self.value:
                    self.dropped = True
                    say("dropping")
                    return
            elif not self.running:
                next_item = time.monotonic()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", default="normal")
    parser.add_argument("--data", default="tcp", choices=["tcp", "udp"])
    parser.add_argument("--rate", type=float, default=196078.0, help="pairs per second")
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    args.udp_port = listener.getsockname()[1] + 1
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    say("port %d" % listener.getsockname()[1])
    receiver = Receiver(args)
    count = 0
    while True:
        conn, peer = listener.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        count += 1
        say("connection %d" % count)
        receiver.running = False
        try:
            receiver.serve(conn, udp, peer[0])
        except OSError:
            pass
        conn.close()


main()
