#!/usr/bin/env python3
"""velmora-cli's manual page and bash completion, as the build writes them, hold every command
and option that the tool's own --help lists, and the completion completes in a real bash."""
import gzip
import os
import re
import subprocess
import sys
import tempfile
import unittest

CLI, MAN, COMPLETION = sys.argv[1:4]
del sys.argv[1:4]


def help_of(*args):
    return subprocess.run([CLI, *args, "--help"], capture_output=True, text=True,
                          check=True).stdout


def commands():
    """The commands --help lists under "Subcommands:"."""
    text = help_of().split("Subcommands:")[1]
    return [m.group(1) for m in re.finditer(r"^  (\S+)\s", text, re.M)]


def long_options(help_text):
    return set(re.findall(r"(?<![\w-])(--[a-z][\w-]*)", help_text.split("Options:")[1]))


def complete(line):
    """What bash offers for the last word of `line` (a word ending in a space starts a new
    one)."""
    words = line.split(" ")
    script = (f"source {COMPLETION}\n"
              f"COMP_WORDS=({' '.join(repr(w) for w in words)}); COMP_CWORD={len(words) - 1}\n"
              "_velmora_cli; printf '%s\\n' \"${COMPREPLY[@]}\"\n")
    r = subprocess.run(["bash", "-c", script], capture_output=True, text=True)
    return sorted(filter(None, r.stdout.split("\n")))


class ManPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with gzip.open(MAN, "rt") as f:
            cls.page = f.read()

    def test_renders_without_warnings(self):
        r = subprocess.run(["groff", "-Tutf8", "-man", "-ww", "-z"], input=self.page,
                           capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stderr), (0, ""))

    def test_speaks_in_words(self):
        text = self.page.replace("\\-", "-")
        for parser_word in ("REQUIRED", "Excludes:", ":INT", "TEXT\\fR"):
            self.assertNotIn(parser_word, text)

    def test_holds_every_command_and_option(self):
        text = self.page.replace("\\-", "-")
        names = commands()
        self.assertIn("info", names)
        for command in names:
            with self.subTest(command=command):
                self.assertRegex(text, rf'\.SS "{re.escape(command)}[ "]')
                for option in long_options(help_of(command)):
                    self.assertIn(option, text)
        for option in long_options(help_of()):
            self.assertIn(option, text)


class CompletionTest(unittest.TestCase):
    def test_commands_options_and_files(self):
        with tempfile.TemporaryDirectory() as d:
            open(os.path.join(d, "rec.VRec"), "w").close()
            open(os.path.join(d, "cold room.VRec"), "w").close()
            cases = [
                ("velmora-cli ", commands()),
                ("velmora-cli s", sorted(c for c in commands() if c.startswith("s"))),
                ("velmora-cli info --r", ["--rows"]),
                ("velmora-cli --simulate=2 params --r", ["--record"]),
                ("velmora-cli --sim", ["--sim-records", "--sim-sampling", "--simulate"]),
                (f"velmora-cli download -o {d}/r", [f"{d}/rec.VRec"]),
                (f"velmora-cli info {d}/r", [f"{d}/rec.VRec"]),
                (f"velmora-cli info {d}/c", [f"{d}/cold room.VRec"]),
                ("velmora-cli set-params --start ", ["immediately", "manual"]),
                ("velmora-cli export --format x", ["xls", "xlsx"]),
                ("velmora-cli set-params Temp", ["Temp\\ Alarm\\(H\\)=",
                                                 "Temp\\ Alarm\\(L\\)=",
                                                 "Temperature.Real=", "Temperature.Sensor=",
                                                 "Temperature\\ Unit="]),
            ]
            for line, expected in cases:
                with self.subTest(line=line):
                    self.assertEqual(complete(line), sorted(expected))


if __name__ == "__main__":
    unittest.main(verbosity=2)
