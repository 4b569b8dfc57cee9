"""What the test peers share: a TCP server on 127.0.0.1 with an ephemeral port, announced
on the standard output as "PORT <n>", a record of every byte a client sent, and a lifetime
after which the peer stops by itself."""

import argparse
import asyncio
import sys


def arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--record", help="append every byte received to this file")
    parser.add_argument("--lifetime", type=float, default=60.0,
                        help="seconds after which the peer stops by itself")
    parser.add_argument("--once", action="store_true",
                        help="stop when the first client has gone")
    return parser


def file_bytes(path):
    """The bytes of the file at path, or none without a path."""
    if not path:
        return b""
    with open(path, "rb") as source:
        return source.read()


class recorder:
    """Appends what a client sends to the record file, as it arrives."""

    def __init__(self, path):
        self.path = path

    def add(self, data):
        if self.path and data:
            with open(self.path, "ab") as out:
                out.write(data)


async def read_line(reader, record):
    """One line from the client (its line feed included), or b"" when it has gone."""
    try:
        line = await reader.readline()
    except (ConnectionError, asyncio.IncompleteReadError):
        return b""
    record.add(line)
    return line


async def drain_until_closed(reader, record):
    """Keeps reading (and recording) until the client closes its side."""
    while True:
        try:
            data = await reader.read(4096)
        except ConnectionError:
            return
        if not data:
            return
        record.add(data)


def run(options, handle):
    """Serves handle(reader, writer) until the lifetime ends or, with --once, until the first
    client has gone."""

    async def main():
        done = asyncio.Event()

        async def client(reader, writer):
            try:
                await handle(reader, writer)
            except ConnectionError:
                pass
            finally:
                writer.close()
                if options.once:
                    done.set()

        server = await asyncio.start_server(client, "127.0.0.1", 0)
        port = server.sockets[0].getsockname()[1]
        sys.stdout.write("PORT %d\n" % port)
        sys.stdout.flush()
        try:
            await asyncio.wait_for(done.wait(), options.lifetime)
        except asyncio.TimeoutError:
            pass
        server.close()

    asyncio.run(main())
