#!/usr/bin/env python3
"""A loopback FTP server for the FTP panel's tests.

ftpserver.py ROOT USER PASSWORD [MODE]; prints its port on the first line, then serves until
killed. MODE: "normal" (MLSD announced), "list" (no MLSD: LIST only), "hostile" (every listing
is a made-up one naming entries outside the folder), "slow" (data at 64 KB/s).
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

HOSTILE_LIST = (b"-rw-r--r-- 1 u g 5 Jan  2  2020 ../korvex.ini\r\n"
                b"-rw-r--r-- 1 u g 5 Jan  2  2020 a/b\r\n"
                b"-rw-r--r-- 1 u g 5 Jan  2  2020 x\rDELE y\r\n"
                b"-rw-r--r-- 1 u g 5 Jan  2  2020 ok.txt\r\n")


def main():
    root, user, password = sys.argv[1:4]
    mode = sys.argv[4] if len(sys.argv) > 4 else "normal"
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    Handler.auth_failed_timeout = 0.1
    if mode in ("list", "hostile"):
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items()
                              if k not in ("MLSD", "MLST")}
    if mode == "slow":
        class Slow(ThrottledDTPHandler):
            read_limit = 64 * 1024
            write_limit = 64 * 1024
        Handler.dtp_handler = Slow
    if mode == "hostile":
        def ftp_LIST(self, path):
            self.push_dtp_data(HOSTILE_LIST, isproducer=False, cmd="LIST")
            return path
        Handler.ftp_LIST = ftp_LIST
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
