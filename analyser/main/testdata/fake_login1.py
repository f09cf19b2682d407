"""A stand-in for logind on a private bus (its address is the first argument): the Manager's
Inhibit and PrepareForSleep, and a control interface for the test: Suspend, Resume, Released
(whether every delay inhibitor handed out was closed) and Inhibits (how many were taken)."""
import os
import select
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

MANAGER = 'org.freedesktop.login1.Manager'
CONTROL = 'test.login1.Control'


class Login(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, '/org/freedesktop/login1')
        self.readers = []
        self.taken = 0

    @dbus.service.method(MANAGER, in_signature='ssss', out_signature='h')
    def Inhibit(self, what, who, why, mode):
        read_end, write_end = os.pipe()
        self.readers.append(read_end)
        self.taken += 1
        fd = dbus.types.UnixFd(write_end)
        os.close(write_end)  # the bus holds its own copy until it is handed over
        return fd

    @dbus.service.signal(MANAGER, signature='b')
    def PrepareForSleep(self, start):
        pass

    @dbus.service.method(CONTROL)
    def Suspend(self):
        self.PrepareForSleep(True)

    @dbus.service.method(CONTROL)
    def Resume(self):
        self.PrepareForSleep(False)

    @dbus.service.method(CONTROL, out_signature='b')
    def Released(self):
        # A pipe whose every write end is closed reads as end of file.
        for r in self.readers:
            ready, _, _ = select.select([r], [], [], 0)
            if not ready or os.read(r, 1) != b'':
                return False
        return True

    @dbus.service.method(CONTROL, out_signature='i')
    def Inhibits(self):
        return self.taken


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
name = dbus.service.BusName('org.freedesktop.login1', bus)
login = Login(bus)
print('ready', flush=True)
GLib.MainLoop().run()
