#!/usr/bin/env python3
"""The Windows velmora-cli under Wine against the Linux one on the same record files of every
kind: `info --json` and `rows --csv` byte for byte; `export` to text and CSV byte for byte, to
.xls and .xlsx cell by cell through independent readers (xlrd, openpyxl), and olefile (when
installed) finds the .xls's compound document sound.

Usage: compare_outputs.py LINUX_VELMORA_CLI WINDOWS_VELMORA_CLI_EXE (WINEPREFIX set)."""
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

LINUX_CLI, WINDOWS_CLI = sys.argv[1], sys.argv[2]
del sys.argv[1:3]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "report"))
from record_files import record_file  # noqa: E402  (the record files of the `info` tests)
from read_workbook import read_xls, read_xlsx  # noqa: E402

ENV = dict(os.environ, TZ="Europe/Berlin", WINEDEBUG="-all")
KINDS = range(1, 9)


def run_linux(*args):
    return subprocess.run([LINUX_CLI, *args], env=ENV, capture_output=True, timeout=120)


def run_windows(*args):
    # Wine on a busy machine now and then fails to start a program at all: it ends at once,
    # with a non-zero code and nothing written. Such a run never reached velmora-cli and is
    # started again (as scripts/windows/run-under-wine does for the unit tests).
    for _ in range(3):
        r = subprocess.run(["wine", WINDOWS_CLI, *args], env=ENV, capture_output=True,
                           timeout=300)
        if r.returncode == 0 or r.stdout or r.stderr:
            return r
        print(f"Wine ended velmora-cli.exe with code {r.returncode} before it wrote anything",
              file=sys.stderr)
    return r


class CompareTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="velmora-compare-")
        cls.files = {}
        for kind in KINDS:
            path = os.path.join(cls.dir.name, f"kind{kind}.VRec")
            with open(path, "wb") as f:
                f.write(record_file(kind, 50 + kind * 7))
            cls.files[kind] = path
        # A name outside every code page, with a blank.
        odd = os.path.join(cls.dir.name, "Prüfung —测试.VRec")
        with open(odd, "wb") as f:
            f.write(record_file(8, 20))
        cls.files["odd"] = odd

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_info_and_rows_are_the_same_bytes(self):
        for key, path in self.files.items():
            for args in (["info", "--json"], ["info"], ["rows", "--csv"], ["rows", "--json"]):
                with self.subTest(file=key, args=args):
                    linux = run_linux(*args, path)
                    windows = run_windows(*args, path)
                    self.assertEqual(linux.returncode, 0, linux.stderr)
                    self.assertEqual(windows.returncode, 0, windows.stderr)
                    # The file's name is part of `info`'s text; Wine names it by its own path.
                    out = windows.stdout.replace(b"Z:" + path.replace("/", "\\").encode(),
                                                 path.encode())
                    self.assertEqual(linux.stdout, out)

    def test_exports_hold_the_same_cells(self):
        for key, path in self.files.items():
            for suffix, fmt in ((".txt", "text"), (".csv", "csv"), (".xls", "xls"),
                                (".xlsx", "xlsx")):
                with self.subTest(file=key, format=fmt):
                    out_linux = os.path.join(self.dir.name, f"{key}-linux{suffix}")
                    out_windows = os.path.join(self.dir.name, f"{key}-windows{suffix}")
                    linux = run_linux("export", path, out_linux, "--format", fmt, "--yes")
                    windows = run_windows("export", path, out_windows, "--format", fmt,
                                          "--yes")
                    self.assertEqual(linux.returncode, 0, linux.stdout + linux.stderr)
                    self.assertEqual(windows.returncode, 0, windows.stdout + windows.stderr)
                    if fmt == "xls":
                        self.assertEqual(read_xls(out_linux), read_xls(out_windows))
                        self.assert_sound_compound_file(out_windows)
                    elif fmt == "xlsx":
                        self.assertEqual(read_xlsx(out_linux), read_xlsx(out_windows))
                    else:
                        with open(out_linux, "rb") as a, open(out_windows, "rb") as b:
                            self.assertEqual(a.read(), b.read())

    def test_a_simulated_download_writes_the_same_record_file(self):
        out_linux = os.path.join(self.dir.name, "download-linux.VRec")
        out_windows = os.path.join(self.dir.name, "download-windows.VRec")
        self.assertEqual(run_linux("--simulate", "download", "-o", out_linux, "--yes")
                         .returncode, 0)
        self.assertEqual(run_windows("--simulate", "download", "-o", out_windows, "--yes")
                         .returncode, 0)
        with open(out_linux, "rb") as a, open(out_windows, "rb") as b:
            linux, windows = bytearray(a.read()), bytearray(b.read())
        self.assertEqual(len(linux), len(windows))
        # The capture time, the time the clock was set and the recording's start follow the
        # PC's clock, which moved on between the two downloads: a few seconds apart, and the
        # rest of the file the same bytes.
        for offset in (4, 74, 79):
            a = struct.unpack_from("<I", linux, offset)[0]
            b = struct.unpack_from("<I", windows, offset)[0]
            self.assertLess(abs(a - b), 120, offset)
            linux[offset:offset + 4] = windows[offset:offset + 4]
        self.assertEqual(linux, windows)

    def assert_sound_compound_file(self, path):
        try:
            import olefile
        except ImportError:
            return
        self.assertTrue(olefile.isOleFile(path))
        with olefile.OleFileIO(path) as ole:
            self.assertTrue(ole.exists("Workbook"))

    def test_bad_input_gets_the_same_answer(self):
        folder = self.dir.name
        missing = os.path.join(folder, "missing.VRec")
        for args in (["info", folder], ["info", missing], ["rows", "--csv", folder]):
            with self.subTest(args=args):
                linux = run_linux(*args)
                windows = run_windows(*args)
                self.assertEqual(linux.returncode, windows.returncode)
                self.assertNotEqual(windows.returncode, 0)
                self.assertTrue(windows.stderr.strip(), "a reason on standard error")


class MonitorTest(unittest.TestCase):
    def test_the_monitor_serves_metrics_of_three_simulated_instruments(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        monitor = subprocess.Popen(
            ["wine", WINDOWS_CLI, "--simulate=3", "monitor", "--interval", "1", "--listen",
             f"127.0.0.1:{port}"], env=ENV, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE)
        try:
            text = ""
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                try:
                    with urllib.request.urlopen(f"http://127.0.0.1:{port}/metrics",
                                                timeout=5) as answer:
                        text = answer.read().decode()
                    if text.count("velmora_up{") == 3 and "velmora_temperature_celsius{" in text:
                        break
                except OSError:
                    pass
                time.sleep(0.5)
            self.assertEqual(text.count("velmora_up{"), 3, text)
            self.assertEqual(
                len([line for line in text.splitlines() if line.startswith("velmora_up{")
                     and line.endswith(" 1")]), 3, text)
            # The simulator's console: instrument 2 leaves its port and is reported down.
            monitor.stdin.write(b"unplug 2\n")
            monitor.stdin.flush()
            down = False
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and not down:
                time.sleep(0.5)
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/metrics",
                                            timeout=5) as answer:
                    lines = answer.read().decode().splitlines()
                down = any(line.startswith("velmora_up{") and line.endswith(" 0")
                           for line in lines)
            self.assertTrue(down, "instrument 2 down after unplug 2")
        finally:
            monitor.kill()
            monitor.communicate(timeout=30)


if __name__ == "__main__":
    unittest.main(verbosity=2)
