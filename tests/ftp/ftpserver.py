#!/usr/bin/python3
"""An FTP server for the tests: pyftpdlib on 127.0.0.1, on a free port it prints as "PORT <n>".

Besides plain serving it can speak FTPS (AUTH TLS) with a given certificate, leave out MLSD, log
every command it receives, send downloads slowly, and misbehave in the middle of a download:
--drop-after N ends the whole server after N bytes (the connection is simply gone), --cut-after N
closes the data connection after N bytes and then reports the transfer as complete. Uploads can be
stored slowly (--slow-store), end the server after N bytes (--drop-store-after N) or keep only N
bytes while reporting success (--store-at-most N); --no-rename leaves out RNFR and RNTO, and
--no-rename-over refuses to rename onto an existing name. --stock-tls leaves pyftpdlib's TLS data
connections as they come (see SecureDataHandler).
"""
import argparse
import logging
import os
import sys
import time
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--user")
parser.add_argument("--password", default="")
parser.add_argument("--anonymous", action="store_true")
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--no-mlsd", action="store_true")
parser.add_argument("--log")
parser.add_argument("--encoding", default="utf8")
parser.add_argument("--slow", action="store_true")
parser.add_argument("--drop-after", type=int, default=0)
parser.add_argument("--cut-after", type=int, default=0)
parser.add_argument("--slow-store", action="store_true")
parser.add_argument("--drop-store-after", type=int, default=0)
parser.add_argument("--store-at-most", type=int, default=0)
parser.add_argument("--no-rename", action="store_true")
parser.add_argument("--no-rename-over", action="store_true")
parser.add_argument("--stock-tls", action="store_true")
args = parser.parse_args()

logging.basicConfig(level=logging.ERROR)
warnings.filterwarnings("ignore", "write permissions assigned to anonymous user")
log = open(args.log, "a", buffering=1) if args.log else None


class LimitedFile:
    """A file whose reads end early, or end the server, as the options ask."""

    def __init__(self, inner):
        self.inner = inner
        self.sent = 0
        self.name = inner.name
        self.closed = False

    def read(self, size=-1):
        limit = args.drop_after or args.cut_after
        if limit and self.sent >= limit:
            if args.drop_after:
                os._exit(0)
            return b""
        if limit:
            size = min(size if size > 0 else limit, limit - self.sent)
        if args.slow:
            size = min(size if size > 0 else 16384, 16384)
            time.sleep(0.05)
        data = self.inner.read(size)
        self.sent += len(data)
        return data

    def seek(self, offset, whence=0):
        return self.inner.seek(offset, whence)

    def close(self):
        self.closed = True
        self.inner.close()

    def fileno(self):
        return self.inner.fileno()


class StoredFile:
    """An upload target that stores slowly, ends the server, or drops bytes, as the options ask."""

    def __init__(self, inner):
        self.inner = inner
        self.received = 0

    def write(self, data):
        self.received += len(data)
        if args.drop_store_after and self.received >= args.drop_store_after:
            os._exit(0)
        if args.slow_store:
            time.sleep(0.05)
        if args.store_at_most:
            room = max(args.store_at_most - (self.received - len(data)), 0)
            self.inner.write(data[:room])
        else:
            self.inner.write(data)
        return len(data)

    def __getattr__(self, name):
        return getattr(self.inner, name)


STORE_OPTIONS = args.slow_store or args.drop_store_after or args.store_at_most

base = TLS_FTPHandler if args.cert else FTPHandler


class Handler(base):
    # Misbehaving downloads need the file read through Python; plain ones use sendfile when there.
    if args.drop_after or args.cut_after or args.slow:
        use_sendfile = False

    def pre_process_command(self, line, cmd, arg):
        if log:
            log.write(cmd + "\n")
        return super().pre_process_command(line, cmd, arg)

    def ftp_RETR(self, file):
        if not (args.drop_after or args.cut_after or args.slow):
            return super().ftp_RETR(file)
        original = self.fs.open

        def limited_open(filename, mode):
            return LimitedFile(original(filename, mode))

        self.fs.open = limited_open
        try:
            return super().ftp_RETR(file)
        finally:
            self.fs.open = original

    def ftp_STOR(self, file, mode="w"):
        if not STORE_OPTIONS:
            return super().ftp_STOR(file, mode)
        original = self.fs.open

        def stored_open(filename, open_mode):
            return StoredFile(original(filename, open_mode))

        self.fs.open = stored_open
        try:
            return super().ftp_STOR(file, mode)
        finally:
            self.fs.open = original

    def ftp_RNTO(self, path):
        if args.no_rename_over and self.fs.lexists(path):
            self.respond("550 A file of that name exists.")
            return
        return super().ftp_RNTO(path)


left_out = ({"MLSD"} if args.no_mlsd else set()) | ({"RNFR", "RNTO"} if args.no_rename else set())
if left_out:
    Handler.proto_cmds = {k: v for k, v in base.proto_cmds.items() if k not in left_out}
if args.cert:
    from pyftpdlib.handlers import TLS_DTPHandler

    class SecureDataHandler(TLS_DTPHandler):
        # pyftpdlib 1.5.7 closes a data connection that becomes readable before its transfer
        # command arrives, which is what a client's TLS handshake on it looks like (curl sends
        # the command only after the handshake). Let the handshake go on.
        def readable(self):
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

    if not args.stock_tls:
        Handler.dtp_handler = SecureDataHandler
    Handler.certfile = args.cert
    Handler.keyfile = args.key

authorizer = DummyAuthorizer()
if args.user:
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
if args.anonymous:
    authorizer.add_anonymous(args.root, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.encoding = args.encoding
Handler.banner = "Velmora test server ready."

server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT %d" % server.socket.getsockname()[1], flush=True)
try:
    server.serve_forever(handle_exit=True)
except KeyboardInterrupt:
    pass
sys.exit(0)
