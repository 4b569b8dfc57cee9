"""The room-list service: to each client it sends the bytes of --lines, then --rooms rooms of
its own (room k: "MULKEVAN 30;", "SERVER" with address 127.0.0.1:<20000 + k> and name
"room<k>", "DESC", "NEWGAME" with mod "classic", "CLIENTS" with two names and "INFO" with
k % 8 players), and closes the connection; with --stall it keeps the connection open
instead, sending nothing more, until the client closes it."""

import asyncio

import peer_common


def room_lines(k):
    return (b"MULKEVAN 30;\n"
            b"SERVER 0;127.0.0.1:%d room%d\n" % (20000 + k, k) +
            b"DESC 0;the room number %d\n" % k +
            b"NEWGAME 0;1000 10 30 0 0 0 100 0 0 classic 0 0 0 0 0 0 1 0 2 0 0 0 0\n" +
            b"CLIENTS 0;fighter%d\twatcher%d\n" % (k, k) +
            b"INFO %d;%d %d\n" % (k % 8, k, 2 * k))


def main():
    parser = peer_common.arguments(__doc__)
    parser.add_argument("--lines", help="a file whose bytes are sent first")
    parser.add_argument("--rooms", type=int, default=0, help="rooms of the peer's own after them")
    parser.add_argument("--stall", action="store_true", help="keep the connection open")
    options = parser.parse_args()
    record = peer_common.recorder(options.record)
    answer = peer_common.file_bytes(options.lines)
    answer += b"".join(room_lines(k) for k in range(options.rooms))

    async def handle(reader, writer):
        writer.write(answer)
        await writer.drain()
        if options.stall:
            await peer_common.drain_until_closed(reader, record)
        else:
            await asyncio.sleep(0)

    peer_common.run(options, handle)


if __name__ == "__main__":
    main()
