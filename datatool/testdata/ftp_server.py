# A real FTP server for the data tool's tests: one user with a home folder, on a free loopback
# port that it prints on its first line. Every command is logged to standard error.
#
# Words after the password are faults, served once each and in their order (a fault waits until
# the one before it has happened):
#   drop-stor     the connection is cut in the middle of a STOR, after its first data
#   refuse-login  a login is answered 530
#   disk-full     a STOR is answered 452
# and "no-rename" (not a fault in the queue) refuses every rename, as some servers do.
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

home, user, password = sys.argv[1:4]
words = sys.argv[4:]
faults = [word for word in words if word != "no-rename"]


def take(fault):
    if faults and faults[0] == fault:
        faults.pop(0)
        logging.info("fault served: %s", fault)
        return True
    return False


class Dtp(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.receive and self.tot_bytes_received > 0 and take("drop-stor"):
            command = self.cmd_channel
            self.file_obj.flush()
            command.close()  # closes this data channel too; the part received stays on disk

    handle_read_event = handle_read  # the base class binds its own under this name


class Handler(FTPHandler):
    dtp_handler = Dtp
    auth_failed_timeout = 0  # answer a wrong password at once

    def ftp_PASS(self, line):
        if take("refuse-login"):
            self.respond("530 Authentication failed.")
            self.username = ""
            return
        return super().ftp_PASS(line)

    def ftp_STOR(self, file, mode="w"):
        if take("disk-full"):
            self.respond("452 Insufficient storage space.")
            return
        return super().ftp_STOR(file, mode)


config_logging(level=logging.DEBUG)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradmwMT" if "no-rename" in words else "elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
