#!/usr/bin/env python3
"""Tests of what Trimlet installs and ships, run on a build folder.

  run_package.py --build-dir DIR --project-version V --kind linux|win64|win32
                 [--deb] [--with-help] [--runner PROGRAM]

linux: `cmake --install` into a temporary prefix gives the program, the
manual page and the README and nothing else; the installed program runs; the
manual page names every option of `trimlet --help` and no other, and man
renders it without warnings.
--deb: CPack's .deb has its name, version and computed dependencies. Run as
root it installs with apt-get, runs and removes cleanly; otherwise (or when a
trimlet package is installed already, which it leaves alone) it is unpacked
with dpkg-deb -x and run from there.
win64, win32: CPack's zip holds Trimlet.exe, cli/trimlet.exe and README.txt
(and Trimlet.chm with --with-help), built for the right machine; with
--runner (wine) the zip's trimlet.exe prints the version.
"""

import argparse
import fcntl
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ARGS = None

# The sections of the manual page, in order.
MAN_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "TIME", "CLIP NAMES",
                "EXIT STATUS", "EXAMPLES", "SEE ALSO"]
# Held while the package is installed system-wide, so that two test runs on
# one machine never install or remove it under each other.
APT_LOCK = "/tmp/trimlet-package-test.lock"
# PE file header: machine field per zip, subsystem per program.
PE_MACHINE = {"win64": 0x8664, "win32": 0x014C}
PE_SUBSYSTEM_GUI = 2
PE_SUBSYSTEM_CONSOLE = 3


def run(args, **kwargs):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, **kwargs)


def checked(args, **kwargs):
    result = run(args, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), result.returncode,
                                                        result.stdout, result.stderr))
    return result


def version_line():
    return "trimlet %s\n" % ARGS.project_version


def files_under(folder):
    """Every file (and link) below folder, as paths relative to it."""
    found = set()
    for parent, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(parent, name), folder))
    return found


def help_options(trimlet):
    """The option names that `trimlet --help` lists, e.g. {"-o", "--output"}."""
    text = checked([trimlet, "--help"]).stdout
    options = set()
    for line in text.splitlines():
        match = re.match(r"^\s+(-[\w-]+(?:, --[\w-]+)?)\s", line)
        if match:
            options.update(match.group(1).split(", "))
    return options


def render_man_page(page):
    """The page as man shows it (one line per paragraph); gives (text, warnings)."""
    env = dict(os.environ, MANWIDTH="1000", LC_ALL="C.UTF-8")
    env.pop("MAN_KEEP_FORMATTING", None)  # plain text, no overstrikes
    result = checked(["man", "--warnings=w", "-l", page], env=env)
    # groff may print hyphens and minus signs as their own characters.
    text = result.stdout.replace("\u2010", "-").replace("\u2212", "-")
    return text, result.stderr


def man_sections(text):
    """{section title: its lines} of a rendered page."""
    sections = {}
    current = None
    for line in text.splitlines():
        if line and not line[0].isspace() and line.upper() == line:
            current = line.strip()
            sections[current] = []
        elif current:
            sections[current].append(line)
    return sections


def man_options(option_lines):
    """The option names of the OPTIONS section's item tags."""
    options = set()
    for line in option_lines:
        # Tags are indented one step, their text two.
        if re.match(r"^ {7}-", line):
            options.update(re.findall(r"(?<![\w-])(--?[a-z][\w-]*)", line))
    return options


class InstallTest(unittest.TestCase):
    """`cmake --install` into a temporary prefix."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="trimlet-install-")
        # Removed even when the set-up fails.
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.prefix = os.path.join(cls.work, "prefix")
        checked(["cmake", "--install", ARGS.build_dir, "--prefix", cls.prefix])


    def test_installs_the_program_its_manual_page_and_the_readme(self):
        self.assertEqual(files_under(self.prefix),
                         {"bin/trimlet", "share/man/man1/trimlet.1",
                          "share/doc/trimlet/README.md"})
        self.assertTrue(os.access(os.path.join(self.prefix, "bin/trimlet"), os.X_OK))

    def test_installed_program_cuts_a_sample(self):
        trimlet = os.path.join(self.prefix, "bin/trimlet")
        self.assertEqual(checked([trimlet, "--version"]).stdout, version_line())
        source = os.path.join(self.work, "tone.mp3")
        shutil.copyfile(os.path.join(ROOT, "samples/tone.mp3"), source)
        checked([trimlet, "-q", "--from", "0:01", "--to", "0:02", source])
        clip = os.path.join(self.work, "tone[00.00.01@00.00.02].mp3")
        self.assertGreater(os.path.getsize(clip), 0)

    def test_manual_page_renders_without_warnings_in_its_sections(self):
        text, warnings = render_man_page(os.path.join(self.prefix, "share/man/man1/trimlet.1"))
        self.assertEqual(warnings, "")
        self.assertEqual(list(man_sections(text)), MAN_SECTIONS)
        # The footer carries the version.
        self.assertRegex(text, r"\ntrimlet %s\s" % re.escape(ARGS.project_version))

    def test_manual_page_names_every_option_of_help_and_no_other(self):
        listed = help_options(os.path.join(self.prefix, "bin/trimlet"))
        self.assertIn("--from", listed)  # the --help parse itself works
        self.assertIn("-o", listed)
        text, _ = render_man_page(os.path.join(self.prefix, "share/man/man1/trimlet.1"))
        self.assertEqual(man_options(man_sections(text)["OPTIONS"]), listed)


def deb_fields(deb, *names):
    out = checked(["dpkg-deb", "-f", deb] + list(names)).stdout
    return dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)


def deb_files(deb):
    """The files (not folders) of a .deb, as absolute paths."""
    files = set()
    for line in checked(["dpkg-deb", "-c", deb]).stdout.splitlines():
        mode, path = line.split()[0], line.split()[-1]
        if not mode.startswith("d"):
            files.add(path[1:] if path.startswith("./") else path)
    return files


def installed_status(package):
    result = run(["dpkg-query", "-W", "-f=${Status} ${Version}", package])
    return result.stdout if result.returncode == 0 else ""


def make_package(work, generator):
    """Runs CPack on the build folder; gives the one package it made."""
    checked(["cpack", "--config", os.path.join(ARGS.build_dir, "CPackConfig.cmake"),
             "-G", generator, "-B", work])
    made = [name for name in os.listdir(work) if name != "_CPack_Packages"]
    if len(made) != 1:
        raise AssertionError("CPack made %s" % made)
    return os.path.join(work, made[0])


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="trimlet-deb-")
        # Removed even when the set-up fails.
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        # apt-get reads the package as its own unprivileged user.
        os.chmod(cls.work, 0o755)
        cls.deb = make_package(cls.work, "DEB")
        cls.arch = checked(["dpkg", "--print-architecture"]).stdout.strip()


    def test_name_version_and_computed_dependencies(self):
        self.assertEqual(os.path.basename(self.deb),
                         "trimlet_%s_%s.deb" % (ARGS.project_version, self.arch))
        fields = deb_fields(self.deb, "Package", "Version", "Architecture", "Depends")
        self.assertEqual(fields.get("Package"), "trimlet")
        self.assertEqual(fields.get("Version"), ARGS.project_version)
        self.assertEqual(fields.get("Architecture"), self.arch)
        # dpkg-shlibdeps' versions, from the libraries the program links.
        depends = fields.get("Depends", "")
        self.assertRegex(depends, r"(^|, )libc6 \(>= [0-9.]+\)")
        # The C++ runtime is linked into the program.
        self.assertNotIn("libstdc++", depends)
        self.assertEqual(deb_files(self.deb),
                         {"/usr/bin/trimlet", "/usr/share/man/man1/trimlet.1",
                          "/usr/share/doc/trimlet/README.md"})

    def test_installs_runs_and_removes_cleanly(self):
        if os.geteuid() != 0 or not shutil.which("apt-get"):
            self.run_unpacked("not root")
            return
        with open(APT_LOCK, "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if installed_status("trimlet"):
                self.run_unpacked("a trimlet package is installed already")
                return
            try:
                self.install_run_remove()
            finally:
                if "installed" in installed_status("trimlet").split(" ")[:3]:
                    run(["apt-get", "remove", "-y", "-q", "trimlet"])

    def install_run_remove(self):
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        apt = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=600"]
        checked(apt + ["install", "--no-install-recommends", self.deb], env=env)
        self.assertEqual(installed_status("trimlet"),
                         "install ok installed %s" % ARGS.project_version)
        self.assertEqual(checked(["/usr/bin/trimlet", "--version"]).stdout, version_line())
        checked(apt + ["remove", "trimlet"], env=env)
        self.assertNotIn("installed", installed_status("trimlet").split(" ")[:3])
        self.assertEqual([path for path in deb_files(self.deb) if os.path.lexists(path)], [])

    def run_unpacked(self, why):
        sys.stderr.write("(.deb unpacked with dpkg-deb -x, not installed: %s) " % why)
        root = os.path.join(self.work, "root")
        checked(["dpkg-deb", "-x", self.deb, root])
        trimlet = os.path.join(root, "usr/bin/trimlet")
        self.assertEqual(checked([trimlet, "--version"]).stdout, version_line())


def pe_header(program):
    """(machine, subsystem) of a Windows program's bytes."""
    if program[:2] != b"MZ":
        raise AssertionError("no MZ header")
    (pe,) = struct.unpack_from("<I", program, 0x3C)
    if program[pe:pe + 4] != b"PE\0\0":
        raise AssertionError("no PE header")
    (machine,) = struct.unpack_from("<H", program, pe + 4)
    # The optional header follows the 20-byte file header; the subsystem is
    # at offset 68 in both its 32-bit and 64-bit forms.
    (subsystem,) = struct.unpack_from("<H", program, pe + 24 + 68)
    return machine, subsystem


class WindowsZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="trimlet-zip-")
        # Removed even when the set-up fails.
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.zip_path = make_package(cls.work, "ZIP")
        cls.top = "trimlet-%s-%s/" % (ARGS.project_version, ARGS.kind)
        with zipfile.ZipFile(cls.zip_path) as archive:
            cls.entries = [name for name in archive.namelist() if not name.endswith("/")]


    def read(self, name):
        with zipfile.ZipFile(self.zip_path) as archive:
            return archive.read(self.top + name)

    def test_name_and_contents(self):
        self.assertEqual(os.path.basename(self.zip_path), self.top[:-1] + ".zip")
        expected = {"Trimlet.exe", "cli/trimlet.exe", "README.txt"}
        if ARGS.with_help:
            expected.add("Trimlet.chm")
        self.assertEqual(set(self.entries), {self.top + name for name in expected})
        # Windows file names ignore case: no entry may replace another.
        self.assertEqual(len({name.lower() for name in self.entries}), len(self.entries))

    def test_programs_are_built_for_the_zips_machine(self):
        machine = PE_MACHINE[ARGS.kind]
        self.assertEqual(pe_header(self.read("Trimlet.exe")), (machine, PE_SUBSYSTEM_GUI))
        self.assertEqual(pe_header(self.read("cli/trimlet.exe")),
                         (machine, PE_SUBSYSTEM_CONSOLE))

    def test_readme_is_a_windows_text_file(self):
        with open(os.path.join(ROOT, "README.md"), "rb") as f:
            readme = f.read()
        self.assertEqual(self.read("README.txt"), readme.replace(b"\n", b"\r\n"))

    def test_help_file_is_a_compiled_help_file(self):
        if not ARGS.with_help:
            self.skipTest("the help file is not built here")
        self.assertEqual(self.read("Trimlet.chm")[:4], b"ITSF")

    def test_zips_command_line_program_runs(self):
        if not ARGS.runner:
            self.skipTest("no runner for %s programs" % ARGS.kind)
        folder = os.path.join(self.work, "unzipped")
        with zipfile.ZipFile(self.zip_path) as archive:
            archive.extractall(folder)
        program = os.path.join(folder, self.top, "cli", "trimlet.exe")
        out = checked(ARGS.runner + [program, "--version"]).stdout
        self.assertEqual(out.replace("\r\n", "\n"), version_line())


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--project-version", required=True)
    parser.add_argument("--kind", required=True, choices=["linux", "win64", "win32"])
    parser.add_argument("--deb", action="store_true")
    parser.add_argument("--with-help", action="store_true")
    parser.add_argument("--runner", action="append", default=[])
    ARGS = parser.parse_args()
    if ARGS.kind == "linux":
        cases = [InstallTest] + ([DebianPackageTest] if ARGS.deb else [])
    else:
        cases = [WindowsZipTest]
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case)
                               for case in cases)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
