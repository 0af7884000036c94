#!/usr/bin/python3
"""Writes one of the app's music loops as a General MIDI file.

    music.py background OUT.mid    a calm 28-bar piece in C major at 100
                                   beats a minute (67.2 s), for electric
                                   piano, warm pad, bass, vibraphone and
                                   soft drums
    music.py halloween25 OUT.mid   a playful, spooky 32-bar piece in A minor
                                   at 112 beats a minute (68.6 s), for
                                   xylophone, pizzicato strings, choir, tuba
                                   and wood percussion

Each piece is written twice in a row plus two silent bars: make-resources
renders it and keeps only the second pass, whose start already carries the
ringing of the first pass's end, so the cut loops without a seam.
"""
import struct
import sys

TPB = 480  # ticks per beat
BAR = 4 * TPB


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def note(self, ch, start, length, pitch, vel):
        self.events.append((start, 1, bytes([0x90 | ch, pitch, vel])))
        self.events.append((start + length, 0, bytes([0x80 | ch, pitch, 0])))

    def raw(self, tick, data):
        self.events.append((tick, 0, data))

    def chunk(self):
        body, last = b"", 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += vlq(tick - last) + data
            last = tick
        body += vlq(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


def beats(b):
    return int(round(b * TPB))


# ---- the calm loop ------------------------------------------------------------

class Calm:
    BPM = 100
    BARS = 28
    # channel: program, volume, reverb send
    SETUP = {0: (4, 88, 50), 1: (89, 70, 70), 2: (33, 96, 30), 3: (11, 92, 60), 9: (0, 72, 30)}
    # Chord per bar: root and its three tones (MIDI numbers around C4).
    CHORDS = {
        "C": (48, [60, 64, 67]), "Am": (45, [57, 60, 64]), "F": (41, [57, 60, 65]), "G": (43, [59, 62, 67]),
        "Em": (40, [55, 59, 64]), "Dm": (50, [57, 62, 65]),
    }
    FORM = (["C", "Am", "F", "G"] * 2 + ["F", "G", "Em", "Am"] * 2 + ["C", "Am", "F", "G"] * 2
            + ["Dm", "G", "C", "G"])
    # Melody: (beat, length in beats, pitch) per bar, written out by section
    # so the tune has a question, an answer and a way home.
    MEL_A = [
        [(0, 1, 72), (1, 0.5, 74), (1.5, 0.5, 76), (2, 1.5, 79), (3.5, 0.5, 76)],
        [(0, 1.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 69)],
        [(0, 1, 69), (1, 0.5, 72), (1.5, 0.5, 77), (2, 1.5, 76), (3.5, 0.5, 74)],
        [(0, 2, 74), (2, 1, 71), (3, 1, 67)],
        [(0, 1, 72), (1, 0.5, 74), (1.5, 0.5, 76), (2, 1.5, 79), (3.5, 0.5, 81)],
        [(0, 1.5, 79), (1.5, 0.5, 76), (2, 1, 72), (3, 1, 76)],
        [(0, 1, 77), (1, 1, 76), (2, 1, 74), (3, 1, 72)],
        [(0, 3, 74), (3, 0.5, 71), (3.5, 0.5, 74)],
    ]
    MEL_B = [
        [(0, 1.5, 81), (1.5, 0.5, 79), (2, 1, 77), (3, 1, 76)],
        [(0, 1.5, 74), (1.5, 0.5, 76), (2, 2, 79)],
        [(0, 1, 76), (1, 0.5, 74), (1.5, 0.5, 71), (2, 1, 67), (3, 1, 71)],
        [(0, 3, 72), (3, 1, 76)],
        [(0, 1, 77), (1, 0.5, 81), (1.5, 0.5, 84), (2, 1.5, 81), (3.5, 0.5, 79)],
        [(0, 1.5, 79), (1.5, 0.5, 77), (2, 1, 74), (3, 1, 79)],
        [(0, 1, 76), (1, 1, 79), (2, 1, 83), (3, 1, 79)],
        [(0, 2, 76), (2, 1, 72), (3, 1, 71)],
    ]
    MEL_END = [
        [(0, 1, 74), (1, 0.5, 77), (1.5, 0.5, 81), (2, 2, 77)],
        [(0, 1, 79), (1, 1, 74), (2, 2, 71)],
        [(0, 3, 72)],
        [(2, 0.5, 67), (2.5, 0.5, 71), (3, 0.5, 74), (3.5, 0.5, 71)],  # the lead-in back to the top
    ]
    MELODY = MEL_A + MEL_B + MEL_A + MEL_END

    @classmethod
    def bar(cls, tracks, t0, bar):
        piano, pad, bass, vib, drums = tracks
        root, tones = cls.CHORDS[cls.FORM[bar]]
        for n in tones:
            pad.note(1, t0, BAR - 10, n, 44)
        for beat in (0, 2):
            for n in tones:
                piano.note(0, t0 + beats(beat), beats(1.7), n + 12 if n < 60 else n, 58 if beat == 0 else 50)
        for beat, length, off, vel in ((0, 1.4, 0, 86), (1.5, 0.45, 0, 64), (2, 0.9, 7, 76), (3, 0.9, 12, 70)):
            bass.note(2, t0 + beats(beat), beats(length), root + off, vel)
        for beat, length, pitch in cls.MELODY[bar]:
            vib.note(3, t0 + beats(beat), beats(length) - 10, pitch, 84 if beat in (0, 2) else 72)
        for beat in (0, 2):
            drums.note(9, t0 + beats(beat), beats(0.25), 36, 70)
        for beat in (1, 3):
            drums.note(9, t0 + beats(beat), beats(0.25), 37, 54)
        for e in range(8):
            drums.note(9, t0 + beats(e / 2), beats(0.2), 42, 44 if e % 2 else 56)


# ---- the Halloween loop --------------------------------------------------------

class Halloween:
    BPM = 112
    BARS = 32
    # channel: program, volume, reverb send — pizzicato strings, choir aahs,
    # tuba, xylophone, drums
    SETUP = {0: (45, 84, 40), 1: (52, 58, 80), 2: (58, 92, 30), 3: (13, 100, 50), 9: (0, 76, 40)}
    # The tune's home chord over a bass that creeps down by half steps.
    CHORDS = {
        "Am": (45, [57, 60, 64]), "AmM7": (44, [56, 60, 64]), "Am7": (43, [55, 60, 64]),
        "D/F#": (42, [57, 62, 66]), "F": (41, [57, 60, 65]), "E7": (40, [56, 59, 62]), "Dm": (38, [57, 62, 65]),
    }
    CREEP = ["Am", "AmM7", "Am7", "D/F#", "F", "E7"]
    FORM = (CREEP + ["Am", "E7"] + CREEP + ["Am", "Am"] + ["Dm", "Am", "Dm", "E7", "F", "Dm", "E7", "E7"]
            + CREEP + ["Am", "E7"])
    # Staccato steps with chromatic neighbours: the skeleton tiptoes.
    MEL_A = [
        [(0, 0.5, 76), (0.5, 0.5, 75), (1, 0.5, 76), (1.5, 0.5, 72), (2, 1, 69), (3, 0.5, 72), (3.5, 0.5, 76)],
        [(0, 1, 80), (1, 0.5, 76), (1.5, 0.5, 72), (2, 1.5, 71), (3.5, 0.5, 68)],
        [(0, 0.5, 67), (0.5, 0.5, 69), (1, 0.5, 72), (1.5, 0.5, 76), (2, 1, 79), (3, 1, 76)],
        [(0, 1, 78), (1, 0.5, 74), (1.5, 0.5, 69), (2, 1, 66), (3, 0.5, 69), (3.5, 0.5, 74)],
        [(0, 0.5, 77), (0.5, 0.5, 76), (1, 0.5, 77), (1.5, 0.5, 81), (2, 1, 84), (3, 1, 81)],
        [(0, 1, 80), (1, 0.5, 77), (1.5, 0.5, 74), (2, 1, 71), (3, 1, 68)],
        [(0, 0.5, 69), (0.5, 0.5, 72), (1, 0.5, 76), (1.5, 0.5, 81), (2, 1.5, 76), (3.5, 0.5, 75)],
    ]
    MEL_B = [
        [(0, 1.5, 74), (1.5, 0.5, 77), (2, 1, 81), (3, 1, 77)],
        [(0, 1.5, 76), (1.5, 0.5, 72), (2, 2, 69)],
        [(0, 0.5, 74), (0.5, 0.5, 73), (1, 0.5, 74), (1.5, 0.5, 77), (2, 1, 81), (3, 0.5, 80), (3.5, 0.5, 81)],
        [(0, 2, 83), (2, 1, 80), (3, 1, 76)],
        [(0, 1, 84), (1, 0.5, 81), (1.5, 0.5, 77), (2, 1, 72), (3, 1, 77)],
        [(0, 1, 81), (1, 0.5, 77), (1.5, 0.5, 74), (2, 1, 69), (3, 1, 74)],
        [(0, 0.5, 76), (0.5, 0.5, 77), (1, 0.5, 76), (1.5, 0.5, 74), (2, 0.5, 71), (2.5, 0.5, 74), (3, 1, 80)],
        [(0, 3, 76), (3, 1, 71)],
    ]
    TURN = [(0, 2, 76), (2, 0.5, 74), (2.5, 0.5, 71), (3, 1, 68)]
    HOME = [(0, 3, 69)]
    LEAD_IN = [(0, 2, 76), (2, 0.5, 71), (2.5, 0.5, 72), (3, 0.5, 74), (3.5, 0.5, 75)]  # back to the top
    MELODY = MEL_A + [TURN] + MEL_A + [HOME] + MEL_B + MEL_A + [LEAD_IN]

    @classmethod
    def bar(cls, tracks, t0, bar):
        strings, choir, tuba, xylo, drums = tracks
        root, tones = cls.CHORDS[cls.FORM[bar]]
        for n in tones:
            choir.note(1, t0, BAR - 10, n, 40)
        # Oom-pah: the tuba on the strong beats, plucked chords after them.
        for beat, off, vel in ((0, 0, 90), (2, 7, 78)):
            tuba.note(2, t0 + beats(beat), beats(0.8), root + off - (12 if off else 0), vel)
        for beat in (1, 3):
            for n in tones:
                strings.note(0, t0 + beats(beat), beats(0.4), n + 12, 62 if beat == 1 else 56)
        for beat, length, pitch in cls.MELODY[bar]:
            xylo.note(3, t0 + beats(beat), beats(min(length, 0.5)) - 10, pitch, 92 if beat in (0, 2) else 76)
        for beat in (0, 2):
            drums.note(9, t0 + beats(beat), beats(0.25), 45, 64)  # low tom
        for beat in (1, 3):
            drums.note(9, t0 + beats(beat), beats(0.25), 77, 58)  # low wood block
        for e in (1, 3, 5, 7):
            drums.note(9, t0 + beats(e / 2), beats(0.2), 75, 34)  # claves on the off-beats


PIECES = {"background": Calm, "halloween25": Halloween}
for _piece in PIECES.values():
    assert len(_piece.FORM) == _piece.BARS and len(_piece.MELODY) == _piece.BARS


def write(piece, path, passes=2):
    tracks = [Track() for _ in range(6)]
    tempo = tracks[0]
    tempo.raw(0, b"\xff\x51\x03" + (60_000_000 // piece.BPM).to_bytes(3, "big"))
    tempo.raw(0, b"\xff\x58\x04\x04\x02\x18\x08")
    for i, (ch, (prog, vol, rev)) in enumerate(piece.SETUP.items(), start=1):
        t = tracks[i]
        if ch != 9:
            t.raw(0, bytes([0xC0 | ch, prog]))
        t.raw(0, bytes([0xB0 | ch, 7, vol]))
        t.raw(0, bytes([0xB0 | ch, 91, rev]))
        t.raw(0, bytes([0xB0 | ch, 93, 20]))
    for p in range(passes):
        for bar in range(piece.BARS):
            piece.bar(tracks[1:], (p * piece.BARS + bar) * BAR, bar)
    # Two quiet bars so the last pass's tails are rendered too.
    tempo.raw(passes * piece.BARS * BAR + 2 * BAR, b"\xff\x01\x00")
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TPB)
    with open(path, "wb") as f:
        f.write(head + b"".join(t.chunk() for t in tracks))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in PIECES:
        sys.exit("usage: music.py {" + ",".join(PIECES) + "} OUT.mid")
    write(PIECES[sys.argv[1]], sys.argv[2])
