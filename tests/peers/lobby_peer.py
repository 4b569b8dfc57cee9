"""The lobby: a client that asks to join a room ("join <room>") is sent on to the room's game
server with "FORWARD 0;<address>"."""

import peer_common


def main():
    parser = peer_common.arguments(__doc__)
    parser.add_argument("--forward", required=True, help="the game server's host:port")
    options = parser.parse_args()
    record = peer_common.recorder(options.record)

    async def handle(reader, writer):
        while True:
            line = await peer_common.read_line(reader, record)
            if not line:
                return
            if line.startswith(b"join "):
                writer.write(b"FORWARD 0;%s\n" % options.forward.encode())
                await writer.drain()

    peer_common.run(options, handle)


if __name__ == "__main__":
    main()
