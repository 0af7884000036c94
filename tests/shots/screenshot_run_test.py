"""screenshot_run_test.py PATH-TO-screenshot-run"""
import importlib.machinery
import importlib.util
import sys
import unittest
from unittest import mock

loader = importlib.machinery.SourceFileLoader("screenshot_run", sys.argv.pop(1))
run = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(run)


def board(rows):
    """Tiles of a board given as four strings of four letters."""
    return {(x, y): (letter, (x * 75.0, y * 75.0)) for y, row in enumerate(rows) for x, letter in enumerate(row)}


class BoardWords(unittest.TestCase):
    ROWS = ["kota", "xxxx", "xxxx", "xxxl"]

    def test_table(self):
        tiles = board(self.ROWS)
        cases = [
            ("a row", {"kot"}, {"kot": [(0, 0), (1, 0), (2, 0)]}),
            ("back along the row", {"tok"}, {"tok": [(2, 0), (1, 0), (0, 0)]}),
            ("not through a tile twice", {"kok"}, {}),
            ("not between tiles apart", {"kol"}, {}),
            ("diagonal steps", {"oxx"}, {"oxx": [(1, 0), (0, 1), (0, 2)]}),
        ]
        for name, words, expected in cases:
            with self.subTest(name):
                found = run.board_words(tiles, words)
                self.assertEqual(set(found), set(expected))
                for word, path in expected.items():
                    self.assertEqual("".join(tiles[p][0] for p in found[word]), word)
                    self.assertEqual(len(found[word]), len(path))

    def test_a_path_steps_to_neighbours_only(self):
        found = run.board_words(board(["abcd", "efgh", "ijkl", "mnop"]), {"afkp", "abgp", "aei"})
        self.assertEqual(set(found), {"afkp", "aei"})
        for path in found.values():
            for (x1, y1), (x2, y2) in zip(path, path[1:]):
                self.assertLessEqual(max(abs(x1 - x2), abs(y1 - y2)), 1)


class MissedRow(unittest.TestCase):
    @staticmethod
    def row(word, name="wordRow"):
        return {"name": name, "children": [{"type": "rect"}, {"type": "text", "text": word}]}

    def test_table(self):
        nodes = [self.row("3 - literowe", "headerRow"), self.row("KOT"), self.row("KOS"), self.row("ALA")]
        cases = [
            ("the first row no trace took, header rows aside", ["kot"], "KOS"),
            ("nothing traced: the first row", [], "KOT"),
            ("every row traced", ["kot", "kos", "ala"], None),
        ]
        for name, traced, expected in cases:
            with self.subTest(name):
                row = run.missed_row(nodes, traced)
                self.assertEqual(row and row["text"], expected)


class PickWord(unittest.TestCase):
    FOUND = {"kot": [], "kos": [], "ala": [], "kotek": []}

    def test_table(self):
        cases = [
            ("the longest", [], None, set(), "kotek"),
            ("a meaning first", [], None, {"kos"}, "kos"),
            ("of the length, first in the alphabet", [], 3, set(), "ala"),
            ("not one traced before", ["ala"], 3, set(), "kos"),
            ("none left", ["ala", "kos", "kot"], 3, set(), None),
            ("none of the length", [], 4, set(), None),
        ]
        for name, traced, length, meaningful, expected in cases:
            with self.subTest(name):
                self.assertEqual(run.pick_word(self.FOUND, traced, length, meaningful), expected)


class RoundSecond(unittest.TestCase):
    def slept_at(self, now_s, round_ms, second):
        with mock.patch.object(run.time, "time", return_value=now_s), \
             mock.patch.object(run.time, "sleep") as sleep:
            run.wait_for_round_second(round_ms, second)
        return sleep.call_args.args[0] if sleep.called else 0

    def test_table(self):
        cases = [
            ("before the second", 150 * 7 + 0.2, 1, 0.8),
            ("on it", 150 * 7 + 1.3, 1, 0),
            ("just past it: the next round", 150 * 7 + 1.6, 1, 149.4),
            ("late in the round", 150 * 7 + 149, 1, 2),
            ("at once", 150 * 7 + 70, -1, 0),
        ]
        for name, now_s, second, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(self.slept_at(now_s, 150_000, second), expected, places=2)


class SignUp(unittest.TestCase):
    """The account a sign-up registers: unique per run, within the server's name rules."""

    def test_runs_at_the_same_moment_get_their_own_account(self):
        a = run.sign_up_account(1766480000.123, 4242)
        b = run.sign_up_account(1766480000.123, 4243)
        c = run.sign_up_account(1766480000.124, 4242)
        self.assertEqual(len({a[1], b[1], c[1]}), 3)
        self.assertEqual(len({a[0], b[0], c[0]}), 3)
        for name, email in (a, b, c):
            self.assertRegex(name, r"^[A-Za-z0-9]{3,30}$")
            self.assertRegex(email, r"^[a-z0-9]+@example\.pl$")

    def test_fills_all_four_inputs_before_sending(self):
        lines = run.sign_up_lines("Gracz1", "a@example.pl")
        self.assertLess(lines.index("tap-node tab:register"), lines.index("tap-node registerName"))
        for field in ("registerName", "registerEmail", "registerPassword", "registerRepeat"):
            self.assertEqual(lines[lines.index("tap-node " + field) + 1].split()[0], "type")
        self.assertEqual(lines[-1], "tap-node registerButton")


if __name__ == "__main__":
    unittest.main()
