#!/usr/bin/env python3
"""The far end of the soft modem's calls: a small IAX2 peer on 127.0.0.1.

    iax_peer.py PORT_FILE LOG_FILE OUTCOME...

The peer listens on a port the system chooses and writes its number to PORT_FILE. Each call the
modem places gets the next OUTCOME (the last one again for any further call):

    busy     hung up at once with the cause "User busy"
    refuse   the call rejected, as a network without a line for it does
    answer   rings, answers, and hangs up a moment later
    silent   accepted, then nothing: no ringing, no answer
    ring     rings and never answers

A call that is not ended by the peer lasts until the modem hangs up. While one is held, the peer
pings the modem once a second, as a switch keeps a call alive, and drops the call when the modem
has not answered for a few seconds (iaxmodem forgets a call it gave up on without a word).
LOG_FILE gets a line for each call, the number dialled and the outcome played ("call 1 to
5551234: busy"), and one when the modem hung up ("call 1: the modem hung up").

Only what these calls need of IAX2 is spoken: full frames with their sequence numbers and
acknowledgements; the modem's voice frames are acknowledged and otherwise ignored.
"""
import os
import select
import socket
import struct
import sys
import time

FULL_FRAME = 0x8000
HEADER = struct.Struct("!HHIBBBB")  # source call, destination call, time stamp, oseq, iseq, type, subclass

CONTROL, IAX = 4, 6
NEW, PING, ACK, HANGUP, REJECT, ACCEPT, INVAL, VNAK = 1, 2, 4, 5, 6, 7, 10, 18
RINGING, ANSWER = 3, 4
IE_CALLED_NUMBER, IE_FORMAT, IE_CAUSE, IE_CAUSECODE = 1, 9, 22, 42
UNSEQUENCED = {ACK, INVAL, VNAK}  # IAX commands that take no sequence number

ANSWER_AFTER = 0.5
HANG_UP_AFTER = 1.5
PING_EVERY = 1.0
GONE_AFTER = 3.0


def information_elements(elements):
    return b"".join(bytes([kind, len(value)]) + value for kind, value in elements)


def parse_elements(data):
    elements = {}
    while len(data) >= 2:
        kind, length = data[0], data[1]
        elements[kind] = data[2:2 + length]
        data = data[2 + length:]
    return elements


def cause(text, code):
    return [(IE_CAUSE, text.encode()), (IE_CAUSECODE, bytes([code]))]


class Call:
    """One call from the modem: the two call numbers, the sequence counts and what is due."""

    def __init__(self, sock, log, address, their_number, our_number, audio_format):
        self.sock = sock
        self.log = log
        self.address = address
        self.their_number = their_number
        self.our_number = our_number
        self.format = audio_format  # the modem's own choice, taken as it is
        self.started = time.monotonic()
        self.last_heard = self.started
        self.oseq = 0
        self.iseq = 0
        self.due = []  # (when, frame type, subclass, elements), in order
        self.next_ping = None
        self.over = False

    def stamp(self):
        return int((time.monotonic() - self.started) * 1000) & 0xFFFFFFFF

    def send(self, kind, subclass, elements=(), stamp=None):
        header = HEADER.pack(FULL_FRAME | self.our_number, self.their_number,
                             self.stamp() if stamp is None else stamp,
                             self.oseq, self.iseq, kind, subclass)
        self.sock.sendto(header + information_elements(elements), self.address)
        if not (kind == IAX and subclass in UNSEQUENCED):
            self.oseq = (self.oseq + 1) & 0xFF

    def later(self, delay, kind, subclass, elements=()):
        self.due.append((time.monotonic() + delay, kind, subclass, elements))

    def end(self, command, elements):
        self.send(IAX, command, elements)
        self.over = True

    def play(self, outcome):
        if outcome == "busy":
            self.end(HANGUP, cause("User busy", 17))
        elif outcome == "refuse":
            self.end(REJECT, cause("No route to destination", 3))
        else:
            self.accept()
            if outcome in ("answer", "ring"):
                self.send(CONTROL, RINGING)
            if outcome == "answer":
                self.later(ANSWER_AFTER, CONTROL, ANSWER)
                self.later(ANSWER_AFTER + HANG_UP_AFTER, IAX, HANGUP, cause("Normal Clearing", 16))
            self.next_ping = time.monotonic() + PING_EVERY

    def accept(self):
        self.send(IAX, ACCEPT, [(IE_FORMAT, self.format)])

    def received(self, stamp, oseq, kind, subclass):
        """A full frame of this call: counted and acknowledged unless it is itself unsequenced."""
        self.last_heard = time.monotonic()
        if kind == IAX and subclass in UNSEQUENCED:
            return
        if oseq == self.iseq:
            self.iseq = (self.iseq + 1) & 0xFF
        self.send(IAX, ACK, stamp=stamp)
        if kind == IAX and subclass == HANGUP and not self.over:
            self.log.write(f"call {self.our_number}: the modem hung up\n")
            self.over = True

    def run_due(self, now):
        while self.due and self.due[0][0] <= now and not self.over:
            _, kind, subclass, elements = self.due.pop(0)
            self.send(kind, subclass, elements)
            self.over = kind == IAX and subclass == HANGUP
        if self.next_ping is None or self.over:
            return
        if now - self.last_heard > GONE_AFTER:
            self.over = True
        elif now >= self.next_ping:
            self.send(IAX, PING)
            self.next_ping = now + PING_EVERY

    def wake_at(self):
        if self.over:
            return None
        times = [entry[0] for entry in self.due[:1]]
        if self.next_ping is not None:
            times.append(self.next_ping)
        return min(times, default=None)


def write_port(path, port):
    # Written whole under another name first, so the test never reads half a number.
    with open(path + ".new", "w") as out:
        out.write(f"{port}\n")
    os.rename(path + ".new", path)


class Peer:
    """The calls so far, keyed by the modem's address and call number, and the outcomes to play."""

    def __init__(self, sock, log, outcomes):
        self.sock = sock
        self.log = log
        self.outcomes = outcomes
        self.calls = {}

    def frame_arrived(self, frame, address):
        if len(frame) < HEADER.size or not frame[0] & 0x80:
            return  # a mini frame: the modem's voice
        source, _, stamp, oseq, _, kind, subclass = HEADER.unpack_from(frame)
        key = (address, source & ~FULL_FRAME)
        if key in self.calls:
            self.calls[key].received(stamp, oseq, kind, subclass)
        elif kind == IAX and subclass == NEW:
            self.take_call(key, frame[HEADER.size:], stamp, oseq)

    def take_call(self, key, data, stamp, oseq):
        elements = parse_elements(data)
        number = len(self.calls) + 1
        # The modem names the audio format it wants; u-law where it names none.
        call = Call(self.sock, self.log, key[0], key[1], number, elements.get(IE_FORMAT, struct.pack("!I", 4)))
        self.calls[key] = call
        call.received(stamp, oseq, IAX, NEW)
        outcome = self.outcomes[min(number, len(self.outcomes)) - 1]
        dialled = elements.get(IE_CALLED_NUMBER, b"").decode(errors="replace")
        self.log.write(f"call {number} to {dialled}: {outcome}\n")
        call.play(outcome)

    def timeout(self):
        wakes = [t for t in (call.wake_at() for call in self.calls.values()) if t is not None]
        return max(0.0, min(wakes) - time.monotonic()) if wakes else None

    def run_due(self):
        now = time.monotonic()
        for call in self.calls.values():
            call.run_due(now)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    port_file, log_file, outcomes = sys.argv[1], sys.argv[2], sys.argv[3:]
    unknown = set(outcomes) - {"busy", "refuse", "answer", "silent", "ring"}
    if unknown:
        sys.exit(f"unknown outcome: {' '.join(sorted(unknown))}")
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    write_port(port_file, sock.getsockname()[1])
    peer = Peer(sock, open(log_file, "a", buffering=1), outcomes)
    while True:
        if select.select([sock], [], [], peer.timeout())[0]:
            peer.frame_arrived(*sock.recvfrom(4096))
        peer.run_due()


if __name__ == "__main__":
    main()
