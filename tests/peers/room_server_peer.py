"""A room's server for the room watch connections: it records what the client sends and,
once the client has asked to spectate ("SPEC"), sends the bytes of --send (the room's lines)
and then, with --forward, "FORWARD 0;<address>" to move the client on. It keeps reading
until the client closes."""

import peer_common


def main():
    parser = peer_common.arguments(__doc__)
    parser.add_argument("--send", help="a file whose bytes are sent once the client spectates")
    parser.add_argument("--forward", help="the host:port the client is forwarded to")
    options = parser.parse_args()
    record = peer_common.recorder(options.record)
    lines = peer_common.file_bytes(options.send)
    if options.forward:
        lines += b"FORWARD 0;%s\n" % options.forward.encode()

    async def handle(reader, writer):
        while True:
            line = await peer_common.read_line(reader, record)
            if not line:
                return
            if line == b"SPEC\n":
                break
        writer.write(lines)
        await writer.drain()
        await peer_common.drain_until_closed(reader, record)

    peer_common.run(options, handle)


if __name__ == "__main__":
    main()
