#!/usr/bin/env python3
"""velmora-cli against hostile record files and paths, as a person or a script meets them:
test names that no reader accepts raw, read back from every output by independent readers
(json, xlrd, openpyxl, the UTF-16 text, Python's csv); a FIFO, a missing and a foreign file;
an export over its own input; an unknown command."""
import csv
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest

CLI, SAMPLE = sys.argv[1:3]
del sys.argv[1:3]

TEST_NAME_OFFSET = 8 + 11  # the ParamBlock after magic and capture time; ten UTF-16 units
R = "\ufffd"

# UTF-16 units of a test name, and what each reader must see: JSON and the Excel 97-2003
# workbook keep control characters, the Office Open XML workbook escapes them as _xHHHH_
# (openpyxl shows the escape), the text file has no escape and shows U+FFFD.
CASES = [
    # units, json/xls, xlsx, txt
    ([0x41, 0xFFFE, 0x42], "A" + R + "B", "A" + R + "B", "A" + R + "B"),
    ([0xFFFF, 0xFFFF], R + R, R + R, R + R),
    ([0xD800, 0x41], R + "A", R + "A", R + "A"),
    ([0xDC00], R, R, R),
    ([0x61, 0x01, 0x62, 0x1F], "a\x01b\x1f", "a_x0001_b_x001F_", "a" + R + "b" + R),
    ([0x6C, 0x0D, 0x0A, 0x6D], "l\r\nm", "l_x000D_\nm", "l" + R + R + "m"),
    ([ord(c) for c in "a,b\"'[]"], "a,b\"'[]", "a,b\"'[]", "a,b\"'[]"),
    ([0x6D4B] * 10, "\u6d4b" * 10, "\u6d4b" * 10, "\u6d4b" * 10),
    ([0x61] * 9 + [0xD83D], "a" * 9 + R, "a" * 9 + R, "a" * 9 + R),
    ([ord(c) for c in "_x0041_"], "_x0041_", "_x0041_", "_x0041_"),
]


def run(*args, stdin=subprocess.DEVNULL, timeout=60):
    return subprocess.run([CLI, *args], capture_output=True, text=True, stdin=stdin,
                          timeout=timeout)


def with_test_name(base, units):
    data = bytearray(base)
    name = units + [0] * (10 - len(units))
    data[TEST_NAME_OFFSET:TEST_NAME_OFFSET + 20] = struct.pack("<10H", *name)
    return bytes(data)


def parameter(rows, label="Test Name"):
    for row in rows:
        if row and row[0] == label:
            return row[1]
    raise AssertionError(f"no row {label!r} in {rows!r}")


class HostileTestNames(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        base = os.path.join(cls.dir.name, "base.VRec")
        subprocess.run([SAMPLE, base], check=True)
        with open(base, "rb") as f:
            cls.base = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def export(self, record, name, *extra):
        out = os.path.join(self.dir.name, name)
        r = run("export", record, out, "--yes", *extra)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, f"File:{out}\nSuccessfully Exported.\n")
        return out

    def test_every_output_reads_back(self):
        import openpyxl
        import xlrd
        for i, (units, keep, xlsx, txt) in enumerate(CASES):
            with self.subTest(units=units):
                record = os.path.join(self.dir.name, f"hostile{i}.VRec")
                with open(record, "wb") as f:
                    f.write(with_test_name(self.base, units))

                r = run("info", "--json", record)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(json.loads(r.stdout)["params"]["testName"], keep)

                book = xlrd.open_workbook(self.export(record, f"h{i}.xls"))
                rows = [book.sheet_by_index(1).row_values(r) for r in
                        range(book.sheet_by_index(1).nrows)]
                self.assertEqual(parameter(rows), keep)

                book = openpyxl.load_workbook(self.export(record, f"h{i}.xlsx"), read_only=True)
                rows = [list(r) for r in book.worksheets[1].iter_rows(values_only=True)]
                self.assertEqual(parameter(rows), xlsx)

                with open(self.export(record, f"h{i}.txt"), "rb") as f:
                    data = f.read()
                self.assertTrue(data.startswith(b"\xff\xfe"))
                lines = data[2:].decode("utf-16-le", errors="strict").split("\r\n")
                rows = [line.split(",", 1) for line in lines]
                self.assertEqual(parameter(rows), txt)

                # The CSV holds the record list alone, exactly as rows --csv prints it.
                out = self.export(record, f"h{i}.csv", "--format", "csv")
                with open(out, encoding="utf-8", newline="") as f:
                    text = f.read()
                self.assertEqual(text, run("rows", "--csv", record).stdout)
                self.assertEqual(len(list(csv.reader(io.StringIO(text, newline=""),
                                                     strict=True))), 1 + 1440 + 3)


    def test_info_text_escapes_control_characters(self):
        # ESC [31m (a colour), BEL, NEL (a C1 control): a terminal would obey them.
        units = [0x61, 0x1B, 0x5B, 0x33, 0x31, 0x6D, 0x07, 0x85, 0x62]
        record = os.path.join(self.dir.name, "controls.VRec")
        with open(record, "wb") as f:
            f.write(with_test_name(self.base, units))
        r = run("info", record)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Test Name           a\\x1B[31m\\x07\\u0085b\n", r.stdout)
        self.assertEqual([c for c in r.stdout if (ord(c) < 0x20 and c != "\n") or
                          0x7F <= ord(c) < 0xA0], [])
        # JSON keeps the text itself, escaped by JSON's own rules.
        r = run("info", "--json", record)
        self.assertEqual(json.loads(r.stdout)["params"]["testName"], "a\x1b[31m\x07\x85b")


class RefusedFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.record = os.path.join(self.dir.name, "r.VRec")
        subprocess.run([SAMPLE, self.record], check=True)

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_files_that_cannot_be_opened_say_why_and_never_hang(self):
        os.mkfifo(self.path("pipe.VRec"))
        with open(self.path("foreign.VRec"), "wb") as f:
            f.write(bytes([0x99, 0x21, 0x21, 0x30]) + bytes(100))
        # `head -c 40 sample.VRec > short.VRec`: no recording, however its kind reads.
        with open(self.record, "rb") as f:
            whole = f.read()
        for name, size in (("short.VRec", 40), ("header.VRec", 95)):
            with open(self.path(name), "wb") as f:
                f.write(whole[:size])
        cases = [
            ("missing.VRec", "No such file or directory"),
            ("foreign.VRec", "not a record file (unknown kind 0x30212199)"),
            ("pipe.VRec", "not a regular file"),
            ("short.VRec", "truncated: a 96-byte header needed, 40 bytes present"),
            ("header.VRec", "truncated: a 96-byte header needed, 95 bytes present"),
        ]
        for name, reason in cases:
            for args in (["info"], ["info", "--json"], ["rows"], ["export", "--yes"]):
                with self.subTest(name=name, command=args[0]):
                    extra = [self.path("out.xls")] if args[0] == "export" else []
                    started = time.monotonic()
                    r = run(args[0], self.path(name), *extra, *args[1:], timeout=20)
                    self.assertLess(time.monotonic() - started, 10)
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr, f"File:{self.path(name)}\nCan not be opened!\n"
                                     f"velmora-cli {args[0]}: {reason}\n")
                    self.assertEqual(r.stdout, "")
        self.assertFalse(os.path.exists(self.path("out.xls")))

    def test_a_failed_export_says_why(self):
        os.chmod(self.dir.name, 0o755)
        os.chmod(self.record, 0o644)
        locked = self.path("locked")
        os.mkdir(locked, 0o555)
        os.mkfifo(self.path("pipe.xls"))
        long_name = self.path("n" * 252 + ".xls")
        cases = [
            (os.path.join(locked, "x.xls"), [],
             f"the folder {locked} cannot be written: Permission denied"),
            (self.path("missing/x.xls"), [], f"the folder {self.path('missing')} does not exist"),
            (self.path("pipe.xls"), [], "a FIFO, not a regular file"),
            ("/dev/full", ["--format", "xls"], "a device, not a regular file"),
            (long_name, [], "the name is longer than its folder allows (255 bytes)"),
        ]

        # A read-only folder binds root only by the file system: run as another user then.
        def unprivileged():
            if os.geteuid() == 0:
                os.setgid(65534)
                os.setuid(65534)

        for out, extra, reason in cases:
            with self.subTest(out=out):
                r = subprocess.run([CLI, "export", self.record, out, "--yes", *extra],
                                   capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                   timeout=60, preexec_fn=unprivileged)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertEqual(r.stderr, f"File:{out}\nExport Failed!\n"
                                 f"velmora-cli export: {reason}\n")
        self.assertEqual(os.listdir(locked), [])

    def test_no_command_writes_over_its_input(self):
        os.symlink(self.record, self.path("link.VRec"))
        with open(self.record, "rb") as f:
            before = f.read()
        for out in (self.record, self.path("link.VRec")):
            for extra in ([], ["--yes"], ["--format", "text", "--yes"]):
                with self.subTest(out=out, extra=extra):
                    r = run("export", self.record, out, *extra)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn("is the record file", r.stderr)
                    self.assertEqual(r.stdout, "")
        with open(self.record, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_an_existing_output_is_replaced_only_with_yes(self):
        out = self.path("out.xls")
        with open(out, "w") as f:
            f.write("earlier")
        r = run("export", self.record, out)
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertIn("exists; give --yes to replace it", r.stderr)
        with open(out) as f:
            self.assertEqual(f.read(), "earlier")
        # --yes, before or after the command.
        for args in (["export", self.record, out, "--yes"], ["--yes", "export", self.record, out]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 0, r.stderr)

    def test_unknown_command_and_version(self):
        r = run("frobnicate")
        self.assertEqual(r.returncode, 2)
        self.assertTrue(r.stderr.startswith("velmora-cli: unknown command 'frobnicate'\n"
                                            "Commands: info, rows, export"), r.stderr)
        self.assertIn("download", r.stderr)
        r = run("--simulate=2", "--device", "1", "frobnicate")
        self.assertEqual(r.returncode, 2)
        self.assertIn("unknown command 'frobnicate'", r.stderr)
        r = run("--version")
        self.assertEqual((r.returncode, r.stdout), (0, "velmora-cli V1.1\n"))

    def test_sample_program_takes_no_option_for_a_file_name(self):
        r = subprocess.run([SAMPLE, "--help"], capture_output=True, text=True,
                           cwd=self.dir.name, timeout=60)
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.startswith("usage: velmora-sample FILE\n"), r.stdout)
        for args in (["-x"], ["--bogus"], [], ["a", "b"]):
            r = subprocess.run([SAMPLE, *args], capture_output=True, text=True,
                               cwd=self.dir.name, timeout=60)
            self.assertEqual(r.returncode, 2, args)
            self.assertTrue(r.stderr.startswith("usage: velmora-sample FILE\n"), r.stderr)
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["r.VRec"])
        r = subprocess.run([SAMPLE, "--", "-dash.VRec"], cwd=self.dir.name, timeout=60)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(run("info", self.path("-dash.VRec")).returncode, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
