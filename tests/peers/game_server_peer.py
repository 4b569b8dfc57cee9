"""A game server of our own for the client's tests: it takes the client's announcement
(NICK, mlogin, capability lines, TUTORIAL), tells the client its id, the room's queue of
fighters and (with --spectators) its spectators, starts a match and plays fighter 1 for a
given number of turns. Each time the client commits its turn (its "JOINT 0;" line) the peer
echoes the client's GRIP and JOINT lines, sends its own fighter's moves and both fighters'
body states (text and binary forms mixed) and the turn's result line; the last turn ends with
a WIN line for fighter 0. With --forward-self the match's end is followed by a "FORWARD" to
the peer itself, where the next match begins.

The body states come from --states (lines "fighter body x y z w qx qy qz", read when a turn
needs them), each body lifted by LIFT metres so that the client's copy shows it took them;
without that file the bodies stand in a row."""

import os
import struct

import peer_common

BODIES = 21
JOINTS = 20
LIFT = 0.125


def binary_line(keyword, fighter, values):
    """A "P_" frame: the text, its NUL, the count (which counts itself), the values in
    millionths, and the closing line feed."""
    block = struct.pack("<i", len(values) + 1)
    block += b"".join(struct.pack("<i", round(v * 1000000)) for v in values)
    return b"%s %d;\0" % (keyword, fighter) + block + b"\n"


def text_line(keyword, fighter, values):
    return b"%s %d;%s\n" % (keyword, fighter, " ".join("%.6f" % v for v in values).encode())


def body_states(path, fighter, turn):
    """Positions (3 per body) and quaternions (4 per body) of the fighter."""
    rows = {}
    if path and os.path.exists(path):
        with open(path) as source:
            for line in source:
                fields = line.split()
                if len(fields) == 9 and int(fields[0]) == fighter:
                    row = [float(v) for v in fields[2:]]
                    row[2] += LIFT
                    rows[int(fields[1])] = row
    positions, quaternions = [], []
    for body in range(BODIES):
        row = rows.get(body, [0.1 * body, 1.0 * fighter + 0.01 * turn, 1.0 + 0.05 * body,
                              1.0, 0.0, 0.0, 0.0])
        positions += row[:3]
        quaternions += row[3:]
    return positions, quaternions


def turn_lines(options, turn, client_grip, client_joints):
    frame = turn * options.turn_frames
    out = [b"JOINT 0;%s" % client_joints, b"GRIP 0;%s" % client_grip]
    # Fighter 1 swings every joint forwards, then backwards, turn by turn.
    state = 1 if turn % 2 else 2
    out.append(b"JOINT 1;%s\n" % " ".join("%d %d" % (j, state) for j in range(JOINTS)).encode())
    out.append(b"GRIP 1;0 0\n")
    still = [0.0] * (3 * BODIES)
    for fighter in (0, 1):
        positions, quaternions = body_states(options.states, fighter, turn)
        if fighter == 0:
            out += [binary_line(b"P_POS", 0, positions), binary_line(b"P_QAT", 0, quaternions),
                    text_line(b"LINVEL", 0, still), binary_line(b"P_ANGVEL", 0, still)]
        else:
            out += [text_line(b"POS", 1, positions), text_line(b"QAT", 1, quaternions),
                    binary_line(b"P_LINVEL", 1, still), text_line(b"ANGVEL", 1, still)]
        out += [b"CRUSH %d;\n" % fighter, b"FRACT %d;\n" % fighter]
    out.append(b"GAME %d;0 0\n" % frame)
    if turn == options.turns:
        out.append(b"WIN %d;0 0 1 0 0 0 0 0 0\n" % frame)
    return out


def spectator_lines(options):
    """The room's spectators, when --spectators names them."""
    if not options.spectators:
        return []
    return [b"SPECS 0;%s\n" % b"\t".join(n.encode() for n in options.spectators.split(","))]


def opening_lines(options, nick):
    me, other = options.client_id, options.client_id + 1
    return [
        b"ID %d;\n" % me,
        b"BOUT 0;%d 1500 3 0 0 0 %s 1\n" % (me, nick),
        b"BOUT 1;%d 999 0 0 0 0 peerbot 32\n" % other,
        b"BOUT 2;%d 50 1 0 0 0 waiting 0\n" % (other + 1),
        b"BOUT 3;-1\n",
    ] + spectator_lines(options) + [
        b"NEWGAME 0;%d %d 30 0 0 0 100 0 0 classic 0 0 0 0 0 0 1 0 2 0 0 0 0\n"
        % (options.turns * options.turn_frames, options.turn_frames),
    ]


def main():
    parser = peer_common.arguments(__doc__)
    parser.add_argument("--states", help="the client's body states, read when a turn needs them")
    parser.add_argument("--turns", type=int, default=2)
    parser.add_argument("--turn-frames", type=int, default=10)
    parser.add_argument("--client-id", type=int, default=7)
    parser.add_argument("--spectators", help="the room's spectators, separated by commas")
    parser.add_argument("--close-after-announce", action="store_true",
                        help="close the connection once the client has announced itself")
    parser.add_argument("--forward-self", action="store_true",
                        help="forward the client to this peer again once its match has ended")
    options = parser.parse_args()
    record = peer_common.recorder(options.record)

    async def handle(reader, writer):
        nick = b"Unnamed"
        while True:
            line = await peer_common.read_line(reader, record)
            if not line:
                return
            if line.startswith(b"NICK "):
                nick = line[5:].strip() or nick
            if line.startswith(b"TUTORIAL"):
                break
        if options.close_after_announce:
            return
        writer.write(b"".join(opening_lines(options, nick)))
        await writer.drain()
        turn, grip = 0, b"0 0\n"
        while True:
            line = await peer_common.read_line(reader, record)
            if not line or line.startswith(b"QUIT"):
                return
            if line.startswith(b"GRIP 0;"):
                grip = line[7:]
            elif line.startswith(b"JOINT 0;") and turn < options.turns:
                turn += 1
                writer.write(b"".join(turn_lines(options, turn, grip, line[8:])))
                if turn == options.turns and options.forward_self:
                    host, port = writer.get_extra_info("sockname")[:2]
                    writer.write(b"FORWARD 0;%s:%d\n" % (host.encode(), port))
                await writer.drain()

    peer_common.run(options, handle)


if __name__ == "__main__":
    main()
