#!/usr/bin/env python3
"""Builds the Debian package from a build folder with cpack and checks what it holds: the
programs, their manual pages, the menu entry and its icon, the record files' type for the
desktop and its icon, the udev rule and the script that reloads it, the monitor service with
its options file, the monitor's alert rules and dashboard, dependencies computed from the
binaries, and programs that still run once installed and stripped (velmora-cli without Qt, its
`export` and `chart` through their programs in the installed layout).

    check_package.py BUILD_DIR HAVE_DESKTOP_PROGRAM(0|1)"""
import configparser
import glob
import gzip
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD, HAVE_VELMORA = sys.argv[1], sys.argv[2] == "1"
del sys.argv[1:3]
SOURCE = os.path.dirname(os.path.abspath(__file__))
MIME_TYPE = "application/x-velmora-record"
# The magic number at the start of a record file, by the kind it opens as (the record file
# format); kind 2 has a magic of its own that is read but never written.
RECORD_MAGICS = {1: 0x30212134, 2: 0x30212136, 3: 0x30212138, 4: 0x3021213A, 5: 0x3021213C,
                 6: 0x3021213E, 7: 0x30212130, 8: 0x30212132}


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, check=True, **kw).stdout


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        config = os.path.join(BUILD, "CPackConfig.cmake")
        # The package is made from a Release build; another build folder (as the test build)
        # is refused unless told otherwise.
        cls.refused = None
        if cls.build_type() != "Release":
            cls.refused = subprocess.run(
                ["cpack", "--config", config, "-G", "DEB", "-B",
                 os.path.join(cls.tmp.name, "refused")], capture_output=True, text=True)
        run("cpack", "--config", config, "-G", "DEB", "-B", cls.tmp.name,
            "-D", "VELMORA_PACKAGE_ANY_BUILD_TYPE=ON")
        debs = glob.glob(os.path.join(cls.tmp.name, "*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]
        cls.files = {line.split()[-1] for line in run("dpkg-deb", "-c", cls.deb).splitlines()}
        cls.root = os.path.join(cls.tmp.name, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)
        cls.control = os.path.join(cls.tmp.name, "control")
        run("dpkg-deb", "-e", cls.deb, cls.control)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @staticmethod
    def build_type():
        with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("CMAKE_BUILD_TYPE:"):
                    return line.strip().split("=", 1)[1]
        return ""

    def test_only_a_release_build_makes_the_package(self):
        if self.refused is None:
            self.skipTest("this build folder is a Release build")
        self.assertNotEqual(self.refused.returncode, 0)
        self.assertIn("made from a Release build", self.refused.stderr + self.refused.stdout)
        self.assertFalse(glob.glob(os.path.join(self.tmp.name, "refused", "*.deb")))

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def test_holds_programs_pages_menu_entry_and_rule(self):
        expected = [
            "./usr/bin/velmora-cli",
            "./usr/libexec/velmora/velmora-cli-export",
            "./usr/libexec/velmora/velmora-cli-monitor",
            "./usr/share/man/man1/velmora-cli.1.gz",
            "./usr/share/bash-completion/completions/velmora-cli",
            "./usr/lib/udev/rules.d/60-velmora-instrument.rules",
            "./usr/lib/systemd/system/velmora-monitor.service",
            "./etc/default/velmora-monitor",
            "./usr/share/velmora/monitoring/velmora-alerts.yml",
            "./usr/share/velmora/monitoring/velmora-dashboard.json",
        ]
        if HAVE_VELMORA:
            expected += [
                "./usr/bin/velmora",
                "./usr/share/man/man1/velmora.1.gz",
                "./usr/share/applications/velmora.desktop",
                "./usr/share/icons/hicolor/scalable/apps/velmora.svg",
                "./usr/libexec/velmora/velmora-cli-chart",
                "./usr/share/mime/packages/velmora.xml",
                "./usr/share/icons/hicolor/scalable/mimetypes/application-x-velmora-record.svg",
                "./usr/share/doc/velmora/manual/index.html",
            ]
        for path in expected:
            self.assertIn(path, self.files)
        # Files installed as they are in the source tree.
        monitoring = "usr/share/velmora/monitoring/"
        for source, installed in [
                ("60-velmora-instrument.rules", "usr/lib/udev/rules.d/60-velmora-instrument.rules"),
                ("monitoring/velmora-alerts.yml", monitoring + "velmora-alerts.yml"),
                ("monitoring/velmora-dashboard.json", monitoring + "velmora-dashboard.json")]:
            with open(os.path.join(SOURCE, source), "rb") as f:
                content = f.read()
            with open(os.path.join(self.root, installed), "rb") as f:
                self.assertEqual(f.read(), content, installed)
            self.assertEqual(os.stat(os.path.join(self.root, installed)).st_mode & 0o777, 0o644)

    def test_menu_entry_starts_the_installed_program_with_the_installed_icon(self):
        if not HAVE_VELMORA:
            self.skipTest("the desktop program is not part of this build")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(self.root, "usr/share/applications/velmora.desktop"))
        desktop = entry["Desktop Entry"]
        self.assertEqual(desktop["Type"], "Application")
        program = desktop["Exec"].split()[0]
        self.assertTrue(os.access(os.path.join(self.root, "usr/bin", program), os.X_OK))
        self.assertTrue(glob.glob(os.path.join(self.root, "usr/share/icons/hicolor/*/apps",
                                               desktop["Icon"] + ".*")))
        # The entry opens record files: their type, and a file name in the command.
        self.assertIn(MIME_TYPE, desktop["MimeType"].split(";"))
        self.assertTrue({"%f", "%F"} & set(desktop["Exec"].split()[1:]), desktop["Exec"])
        r = subprocess.run(["desktop-file-validate",
                            os.path.join(self.root, "usr/share/applications/velmora.desktop")],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_the_desktop_knows_record_files_by_name_and_by_magic(self):
        if not HAVE_VELMORA:
            self.skipTest("the desktop program is not part of this build")
        # The installed type, compiled into a database of its own as the system's would be,
        # asked about files as a file manager asks (GIO).
        data = os.path.join(self.tmp.name, "data")
        shutil.copytree(os.path.join(self.root, "usr/share/mime"), os.path.join(data, "mime"))
        run("update-mime-database", os.path.join(data, "mime"))
        env = dict(os.environ, XDG_DATA_DIRS=data + ":/usr/share",
                   XDG_DATA_HOME=os.path.join(self.tmp.name, "no-home"))

        def type_of(name, content):
            path = os.path.join(self.tmp.name, name)
            with open(path, "wb") as f:
                f.write(content)
            out = run("gio", "info", "-a", "standard::content-type", path, env=env)
            return out.strip().rsplit(": ", 1)[-1]

        header = bytes(92)
        for kind, magic in RECORD_MAGICS.items():
            with self.subTest(kind=kind):
                self.assertEqual(type_of(f"recording-{kind}", struct.pack("<I", magic) + header),
                                 MIME_TYPE)
        self.assertEqual(type_of("named.VRec", b"\0" * 96), MIME_TYPE)
        self.assertNotEqual(type_of("other", b"\x3f\x21\x21\x30" + header), MIME_TYPE)
        # Its icon is installed under the name the type gives.
        self.assertTrue(glob.glob(os.path.join(
            self.root, "usr/share/icons/hicolor/*/mimetypes", MIME_TYPE.replace("/", "-") + ".*")))

    def test_control_fields_and_dependencies_from_the_binaries(self):
        self.assertEqual(self.field("Package"), "velmora")
        self.assertTrue(self.field("Version"))
        self.assertEqual(self.field("Architecture"), run("dpkg", "--print-architecture").strip())
        depends = self.field("Depends")
        self.assertIn("libc6", depends)
        self.assertIn("libhidapi-hidraw0", depends)  # velmora-cli talks to real instruments
        # The monitor's program publishes to MQTT through the broker's client library.
        self.assertIn("libmosquitto1", depends)
        self.assertIn("adduser", depends)  # the service's system user
        # The export loads the workbook writers' libraries when it first writes a workbook.
        self.assertIn("libgsf-1-114", depends)
        self.assertIn("libxlsxwriter4", depends)
        if HAVE_VELMORA:
            self.assertIn("libqt6widgets6", depends)

    def test_postinst_reloads_the_udev_rules_when_udevadm_is_there(self):
        postinst = os.path.join(self.control, "postinst")
        self.assertTrue(os.access(postinst, os.X_OK))
        with open(postinst) as f:
            text = f.read()
        self.assertIn("udevadm control --reload-rules", text)
        self.assertIn("command -v udevadm", text)
        # Without udevadm on the PATH the script does nothing and succeeds.
        r = subprocess.run(["/bin/sh", postinst, "configure"], env={"PATH": "/nonexistent"})
        self.assertEqual(r.returncode, 0)

    def unit(self):
        unit = configparser.ConfigParser(interpolation=None, strict=False)
        unit.optionxform = str
        unit.read(os.path.join(self.root, "usr/lib/systemd/system/velmora-monitor.service"))
        return unit

    def test_monitor_service_runs_the_installed_program_as_the_rules_group(self):
        service = self.unit()["Service"]
        self.assertEqual(service["Type"], "notify")
        self.assertGreater(int(service["WatchdogSec"]), 0)
        self.assertEqual(service["Restart"], "on-failure")
        program, command, options = service["ExecStart"].split()
        self.assertEqual((command, options), ("monitor", "$VELMORA_MONITOR_OPTS"))
        self.assertTrue(os.access(os.path.join(self.root, program.lstrip("/")), os.X_OK))
        self.assertEqual(service["EnvironmentFile"], "-/etc/default/velmora-monitor")
        # An unprivileged user whose group the udev rule lets at the instrument, created by
        # the package.
        self.assertEqual(service["User"], "velmora")
        with open(os.path.join(self.root, "usr/lib/udev/rules.d/60-velmora-instrument.rules")) as f:
            self.assertIn('GROUP="%s", MODE="0660"' % service["Group"], f.read())
        with open(os.path.join(self.control, "postinst")) as f:
            postinst = f.read()
        self.assertIn("adduser --system", postinst)
        self.assertIn("--ingroup %s" % service["Group"], postinst)
        for setting in ("NoNewPrivileges", "ProtectHome", "PrivateTmp"):
            self.assertEqual(service[setting], "yes")
        self.assertEqual(service["ProtectSystem"], "strict")
        self.assertEqual(service["DeviceAllow"], "char-hidraw rw")
        self.assertEqual(service["LogsDirectory"], "velmora")
        # Installed, not enabled: no link into a target's wants, no enabling script.
        self.assertFalse([f for f in self.files if ".wants/" in f])
        self.assertNotIn("systemctl enable", postinst)
        # systemd reads it without a complaint (when systemd-analyze is on this machine),
        # with the program where the package was unpacked.
        analyze = shutil.which("systemd-analyze")
        if analyze:
            with open(os.path.join(self.root, "usr/lib/systemd/system/velmora-monitor.service")) as f:
                text = f.read().replace("ExecStart=" + program,
                                        "ExecStart=" + os.path.join(self.root, program.lstrip("/")))
            unit = os.path.join(self.tmp.name, "velmora-monitor.service")
            with open(unit, "w") as f:
                f.write(text)
            r = subprocess.run([analyze, "verify", "--man=no", unit], capture_output=True,
                               text=True)
            self.assertEqual((r.returncode, r.stderr), (0, ""))

    def test_options_file_is_a_conffile_that_holds_no_password(self):
        with open(os.path.join(self.control, "conffiles")) as f:
            self.assertIn("/etc/default/velmora-monitor", f.read().split())
        path = os.path.join(self.root, "etc/default/velmora-monitor")
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o644)
        # systemd and a shell read the same assignment.
        opts = run("/bin/sh", "-c", '. "$1" && printf %s "$VELMORA_MONITOR_OPTS"', "sh", path)
        self.assertEqual(shlex.split(opts), ["--listen", "127.0.0.1:9474"])
        with open(path) as f:
            text = f.read()
        self.assertIn("--mqtt-password-file", text)
        self.assertNotRegex(text, r"(?m)^[^#]*VELMORA_MQTT_PASSWORD")

    def test_installed_programs_run(self):
        cli = os.path.join(self.root, "usr/bin/velmora-cli")
        self.assertIn("Usage: velmora-cli", run(cli, "--help"))
        # velmora-cli loads neither Qt nor the workbook writers; `export` and `chart` run
        # their programs, found from the installed velmora-cli.
        linked = run("ldd", cli)
        for library in ("libQt", "libgsf", "libxlsxwriter"):
            self.assertNotIn(library, linked)
        sample = os.path.join(self.tmp.name, "sample.VRec")
        run(os.path.join(BUILD, "src/cli/velmora-sample"), sample)
        workbook = os.path.join(self.tmp.name, "export.xls")
        self.assertIn("Successfully Exported.", run(cli, "export", sample, workbook))
        with open(workbook, "rb") as f:
            self.assertEqual(f.read(8), bytes.fromhex("d0cf11e0a1b11ae1"))  # compound file
        if HAVE_VELMORA:
            picture = os.path.join(self.tmp.name, "chart.png")
            run(cli, "chart", sample, "-o", picture, "--width", "300", "--height", "200")
            with open(picture, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        for page in glob.glob(os.path.join(self.root, "usr/share/man/man1/*.1.gz")):
            with gzip.open(page, "rt") as f:
                r = subprocess.run(["groff", "-Tutf8", "-P-cbou", "-man", "-ww"], input=f.read(),
                                   capture_output=True, text=True)
            self.assertEqual((r.returncode, r.stderr), (0, ""), page)
            self.assertIn("NAME", r.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
