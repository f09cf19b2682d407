"""A client of the message layer, written from platform/ipc/protocol.md alone: frames over
SOCK_SEQPACKET Unix sockets in the endpoint folder."""
import os
import socket
import struct

HEADER = struct.Struct('<IHHIIQqII40s48s')
assert HEADER.size == 128
MAGIC, VERSION = 0x43504941, 1
SEND, POST, RESULT = 1, 2, 3
WM_COPYDATA = 0x004A
DDE_INITIATE, DDE_TERMINATE, DDE_ADVISE = 0x03E0, 0x03E1, 0x03E2
DDE_ACK, DDE_DATA, DDE_REQUEST = 0x03E4, 0x03E5, 0x03E6
REGISTERED = 0xC000


def type_word(text):
    return struct.unpack('<I', text.encode('latin-1').ljust(4, b'\0')[:4])[0]


def frame(kind, message, data=b'', wparam=0, lparam=0, data_word=0, sender='', name='',
          serial=0):
    return HEADER.pack(MAGIC, VERSION, kind, serial, message, wparam, lparam, data_word,
                       len(data), sender.encode(), name.encode()) + data


def parse(packet):
    (magic, version, kind, serial, message, wparam, lparam, data_word, length, sender,
     name) = HEADER.unpack(packet[:128])
    assert magic == MAGIC and version == VERSION and len(packet) == 128 + length
    return dict(kind=kind, serial=serial, message=message, wparam=wparam, lparam=lparam,
                data_word=data_word, sender=sender.rstrip(b'\0').decode(),
                name=name.rstrip(b'\0').decode(), data=packet[128:])


def connect(folder, name, timeout=2.0):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    s.settimeout(timeout)
    s.connect(os.path.join(folder, name))
    return s


def read_until_result(s, serial):
    """Frames the receiver posted back before the result, and the result (None on timeout or
    close)."""
    posts = []
    while True:
        try:
            packet = s.recv(200000)
        except socket.timeout:
            return posts, None
        if not packet:
            return posts, None
        f = parse(packet)
        if f['kind'] == RESULT and f['serial'] == serial:
            return posts, f['lparam']
        posts.append(f)


_serial = [100]


def send(folder, target, message, data=b'', **fields):
    _serial[0] += 1
    s = connect(folder, target)
    s.send(frame(SEND, message, data, serial=_serial[0], **fields))
    posts, result = read_until_result(s, _serial[0])
    s.close()
    return result


def copydata(folder, target, type_text, data, sender=''):
    return send(folder, target, WM_COPYDATA, data, data_word=type_word(type_text), sender=sender)


class Endpoint:
    """An endpoint of our own, so that answers can be sent back to it."""

    def __init__(self, folder, name):
        self.path = os.path.join(folder, name)
        self.name = name
        if os.path.exists(self.path):
            os.unlink(self.path)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.listener.bind(self.path)
        self.listener.listen(16)

    def receive(self, timeout=5.0, answer=1, message=None):
        """The next frame sent to us (of that message number, when given; others are passed
        over); a send is answered with `answer`."""
        self.listener.settimeout(timeout)
        while True:
            try:
                connection, _ = self.listener.accept()
            except socket.timeout:
                return None
            connection.settimeout(timeout)
            packet = connection.recv(200000)
            if not packet:
                connection.close()
                continue
            f = parse(packet)
            if f['kind'] == SEND:
                try:
                    connection.send(frame(RESULT, f['message'], serial=f['serial'],
                                          lparam=answer))
                except OSError:
                    pass
            connection.close()
            if message is None or f['message'] == message:
                return f

    def close(self):
        self.listener.close()
        os.unlink(self.path)
