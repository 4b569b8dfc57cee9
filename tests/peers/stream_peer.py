"""A peer that sends a scripted byte stream to each client: the steps of a JSON script, each
{"hex": "..."} (bytes sent at once), {"text": "..."} (text sent at once, "{self}" in it
standing for the peer's own host:port), {"drip": "...", "gap": s} (sent one byte at a time,
s seconds apart), {"sleep": s} or {"close": true}. What the clients send is recorded."""

import asyncio
import json

import peer_common


async def play(steps, writer):
    for step in steps:
        if "hex" in step:
            writer.write(bytes.fromhex(step["hex"]))
            await writer.drain()
        elif "text" in step:
            host, port = writer.get_extra_info("sockname")[:2]
            writer.write(step["text"].replace("{self}", "%s:%d" % (host, port)).encode())
            await writer.drain()
        elif "drip" in step:
            for byte in bytes.fromhex(step["drip"]):
                writer.write(bytes([byte]))
                await writer.drain()
                await asyncio.sleep(step.get("gap", 0.002))
        elif "sleep" in step:
            await asyncio.sleep(step["sleep"])
        elif step.get("close"):
            return True
    return False


def main():
    parser = peer_common.arguments(__doc__)
    parser.add_argument("--script", required=True, help="the JSON list of steps")
    options = parser.parse_args()
    with open(options.script) as source:
        steps = json.load(source)
    record = peer_common.recorder(options.record)

    async def handle(reader, writer):
        listening = asyncio.ensure_future(peer_common.drain_until_closed(reader, record))
        closed = await play(steps, writer)
        if closed:
            writer.close()
            await asyncio.sleep(0.2)  # what the client still sends before it notices
            listening.cancel()
            return
        await listening

    peer_common.run(options, handle)


if __name__ == "__main__":
    main()
