#!/usr/bin/env python3
"""End-to-end tests of the trimlet program on real media.

Media are made at test time with real encoders (sox, lame, ffmpeg, flac and
our own RealAudio generator) in a temporary folder; every clip is checked
with real decoders, and so are the console lines, the exit status and the
source file, which must never change.

  run_e2e.py [--short] [--runner PROGRAM] [--ra-generator PATH] TRIMLET

--short runs one cut per format (used for the Windows build under wine64);
--runner runs the program through another (wine64).
"""

import argparse
import hashlib
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RA_GENERATOR = None  # our RealAudio generator (tools/real_audio), given on the command line

TRIMLET = []  # the command that runs the program
RUNNER = []  # the program that runs ours (wine64 for the Windows build), if any
SHORT = False
WORK = None  # the folder of the generated media


def tool(name):
    return shutil.which(name) is not None


def run(args, **kwargs):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)


def trimlet(*args, env=None):
    """Runs trimlet; gives (exit status, stdout text, stderr text)."""
    result = run(TRIMLET + list(args), env=env)
    return (result.returncode, result.stdout.decode("utf-8", "replace"),
            result.stderr.decode("utf-8", "replace"))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def decode_pcm(path, extra=()):
    """Decodes a file to signed 16-bit little-endian PCM bytes with ffmpeg."""
    result = run(["ffmpeg", "-v", "error", *extra, "-i", path, "-f", "s16le", "-"])
    if result.returncode != 0:
        raise AssertionError("ffmpeg cannot decode %s: %s" % (path, result.stderr))
    return result.stdout


def decode_errors(path):
    """What ffmpeg says while decoding the whole file (empty when clean)."""
    result = run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"])
    return result.stderr.decode("utf-8", "replace").strip() + ("" if result.returncode == 0 else " (exit %d)" % result.returncode)


def probe_duration(path):
    result = run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                  "-of", "default=nw=1:nk=1", path])
    return float(result.stdout.decode().strip())


def make_media(folder):
    """Makes one source per format; gives {name: path}."""
    media = {}
    wav = os.path.join(folder, "tone.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav,
                    "synth", "8", "sine", "440", "sine", "660"], check=True)
    media["wav"] = wav
    mp3 = os.path.join(folder, "tone.mp3")
    subprocess.run(["lame", "--quiet", "-b", "128", "--add-id3v2", "--tt", "Caf\u00e9 tone",
                    "--ta", "Trimlet", wav, mp3], check=True)
    media["mp3"] = mp3
    aac = os.path.join(folder, "tone.aac")
    subprocess.run(["ffmpeg", "-v", "error", "-i", wav, "-c:a", "aac", "-b:a", "128k",
                    "-f", "adts", aac], check=True)
    media["aac"] = aac
    flac = os.path.join(folder, "tone.flac")
    subprocess.run(["flac", "-s", "-f", "-S", "2s", "-o", flac, wav], check=True)
    media["flac"] = flac
    if RA_GENERATOR:
        # RealAudio 1.0 (14.4K) frames from ffmpeg, in our version 3 header.
        frames = os.path.join(folder, "frames.bin")
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=8", "-ar", "8000", "-ac", "1",
                        "-c:a", "real_144", "-map", "0:a", "-f", "data", frames], check=True)
        ra = os.path.join(folder, "tone.ra")
        subprocess.run(RUNNER + [RA_GENERATOR, "v3", "--frames", frames, "--title", "Tone", ra],
                       check=True)
        media["ra"] = ra
    return media


MEDIA = {}


class Cut(unittest.TestCase):
    """One cut per format, 2 s to 5 s, into a folder of its own."""

    def cut(self, name, *options):
        source = MEDIA[name]
        before = sha256(source)
        out = tempfile.mkdtemp(dir=WORK)
        status, out_text, err_text = trimlet(source, "--from", "0:02", "--to", "0:05",
                                             "--dir", out, *options)
        self.assertEqual(sha256(source), before, "the source changed")
        self.assertEqual(err_text, "")
        self.assertEqual(status, 0, out_text)
        base, ext = os.path.splitext(os.path.basename(source))
        clip = os.path.join(out, base + "[00.00.02@00.00.05]" + ext)
        self.assertTrue(os.path.exists(clip), os.listdir(out))
        self.assertIn("File detected!", out_text)
        self.assertIn("======> Parse [", out_text)
        self.assertIn("======> Save [", out_text)
        return clip, out_text

    def test_wave_clip_holds_the_exact_samples(self):
        clip, _ = self.cut("wav")
        self.assertEqual(decode_errors(clip), "")
        source = decode_pcm(MEDIA["wav"])
        bytes_per_second = 44100 * 4
        self.assertEqual(decode_pcm(clip), source[2 * bytes_per_second:5 * bytes_per_second])

    def test_mp3_clip_decodes_and_lasts_the_slice(self):
        clip, out_text = self.cut("mp3")
        self.assertEqual(decode_errors(clip), "")
        self.assertAlmostEqual(probe_duration(clip), 3.0, delta=0.06)
        self.assertIn("[MP3-]", out_text)

    def test_aac_clip_decodes_and_lasts_the_slice(self):
        clip, out_text = self.cut("aac")
        self.assertEqual(decode_errors(clip), "")
        self.assertAlmostEqual(probe_duration(clip), 3.0, delta=0.1)
        self.assertIn("[ADTS]", out_text)

    def test_flac_clip_passes_the_flac_test_and_matches_the_source(self):
        clip, out_text = self.cut("flac")
        self.assertIn("[FLAC]", out_text)
        if tool("flac"):
            result = run(["flac", "-s", "-t", clip])
            self.assertEqual(result.returncode, 0, result.stderr)
        samples = decode_pcm(clip)
        source = decode_pcm(MEDIA["flac"])
        # The clip starts on a frame boundary at or after 2 s.
        start = source.find(samples[:4096 * 4])
        self.assertGreaterEqual(start, 2 * 44100 * 4)
        self.assertLess(start, (2 * 44100 + 4608) * 4)
        self.assertEqual(samples, source[start:start + len(samples)])

    def test_realaudio_clip_is_read_by_ffmpeg(self):
        if "ra" not in MEDIA:
            self.skipTest("no RealAudio generator")
        clip, out_text = self.cut("ra")
        self.assertIn("[.RA3]", out_text)
        self.assertEqual(decode_errors(clip), "")
        self.assertAlmostEqual(probe_duration(clip), 3.0, delta=0.1)


class Options(unittest.TestCase):
    """What each option does to the clip, with the MP3 source."""

    def setUp(self):
        self.out = tempfile.mkdtemp(dir=WORK)

    def test_no_tags_leaves_the_tags_out(self):
        clip = os.path.join(self.out, "clip.mp3")
        status, _, err = trimlet(MEDIA["mp3"], "--to", "1", "--no-tags", "-o", clip)
        self.assertEqual((status, err), (0, ""))
        with open(clip, "rb") as f:
            data = f.read()
        self.assertNotEqual(data[:3], b"ID3")
        self.assertNotEqual(data[-128:-125], b"TAG")

    def test_tags_are_kept_and_printed_by_default(self):
        clip = os.path.join(self.out, "clip.mp3")
        status, out, _ = trimlet(MEDIA["mp3"], "--to", "1", "-o", clip)
        self.assertEqual(status, 0)
        with open(clip, "rb") as f:
            data = f.read()
        self.assertEqual(data[:3], b"ID3")
        self.assertEqual(data[-128:-125], b"TAG")
        self.assertIn("[TAG-] --- artist=Trimlet", out)

    def test_tag_text_prints_without_a_locale(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        status, out, _ = trimlet(MEDIA["mp3"], "--to", "1", "-o",
                                 os.path.join(self.out, "c.mp3"), env=env)
        self.assertEqual(status, 0)
        self.assertIn("Caf\u00e9 tone", out)

    def test_name_alone_puts_the_clip_beside_the_source(self):
        source = os.path.join(self.out, "song.wav")
        shutil.copy(MEDIA["wav"], source)
        status, _, _ = trimlet(source, "--to", "1", "--name", "short.wav")
        self.assertEqual(status, 0)
        self.assertTrue(os.path.exists(os.path.join(self.out, "short.wav")))

    def test_default_clip_name_carries_the_slice(self):
        source = os.path.join(self.out, "song.wav")
        shutil.copy(MEDIA["wav"], source)
        status, out, _ = trimlet(source, "--from", "1.5", "--to", "0:03")
        self.assertEqual(status, 0)
        self.assertTrue(os.path.exists(os.path.join(self.out, "song[00.00.01@00.00.03].wav")), out)

    def test_quiet_prints_nothing_on_success(self):
        status, out, err = trimlet(MEDIA["wav"], "--to", "1", "-q", "--dir", self.out)
        self.assertEqual((status, out, err), (0, "", ""))

    def test_clip_named_as_the_source_never_overwrites_it(self):
        source = os.path.join(self.out, "song.wav")
        shutil.copy(MEDIA["wav"], source)
        before = sha256(source)
        status, _, _ = trimlet(source, "--to", "1", "-o", os.path.join(self.out, ".", "song.wav"))
        self.assertEqual(status, 0)
        self.assertEqual(sha256(source), before)
        self.assertTrue(os.path.exists(os.path.join(self.out, "son!.wav")))


class Failures(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(dir=WORK)

    def assertUsageError(self, args, reason):
        status, out, err = trimlet(*args)
        self.assertEqual(status, 2, err)
        self.assertEqual(out, "")
        self.assertIn(reason, err)
        self.assertEqual(err.count("\n"), 2, err)  # the reason and the hint
        self.assertEqual(os.listdir(self.out), [])

    def test_usage_errors(self):
        src = MEDIA["wav"]
        d = self.out
        self.assertUsageError([src, "--from", "1:99", "--dir", d], "invalid time for --from")
        self.assertUsageError([src, "--from", "5", "--to", "2", "--dir", d], "--from must be below --to")
        self.assertUsageError(["--dir", d], "no SOURCE given")
        self.assertUsageError([src, "-o", os.path.join(d, "x.wav"), "--dir", d], "--output cannot be combined")
        self.assertUsageError([src, "--bogus", "--dir", d], "unknown option")
        self.assertUsageError([src, "--dir"], "needs a value")

    def test_missing_source_is_a_job_failure(self):
        status, _, err = trimlet(os.path.join(self.out, "nothing.mp3"), "--dir", self.out)
        self.assertEqual(status, 1)
        self.assertIn("SETTING ERROR[PARSE FILE PATH]!", err)
        self.assertEqual(os.listdir(self.out), [])

    def test_directory_source_is_a_job_failure(self):
        status, _, err = trimlet(self.out, "--dir", self.out)
        self.assertEqual(status, 1)
        self.assertEqual(err.count("\n"), 1, err)
        self.assertEqual(os.listdir(self.out), [])

    def test_unknown_format(self):
        source = os.path.join(self.out, "Noise.OGG")
        with open(source, "wb") as f:
            f.write(b"OggS" + bytes(100))
        status, out, err = trimlet(source, "-o", os.path.join(self.out, "x.ogg"))
        self.assertEqual(status, 1)
        self.assertIn("Not support this file format[noise.ogg]!", err)
        self.assertNotIn("Parse [", out)

    def test_slice_after_the_end_fails_with_no_media(self):
        status, _, err = trimlet(MEDIA["mp3"], "--from", "1:00", "--dir", self.out)
        self.assertEqual(status, 1)
        self.assertIn("no media data to write!", err)

    def test_interrupt_cancels_the_job(self):
        if SHORT or os.name != "posix":
            self.skipTest("needs POSIX signals")
        # A large, sparse WAVE source: long enough to be interrupted.
        source = os.path.join(self.out, "big.wav")
        data_bytes = 1 << 30
        with open(source, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVEfmt " +
                    struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16) +
                    b"data" + struct.pack("<I", data_bytes))
            f.truncate(44 + data_bytes)
        process = subprocess.Popen(TRIMLET + [source, "--dir", self.out, "--buffer-size", "65536"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        for line in process.stdout:
            if b"Start at" in line:
                break
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 1)
        self.assertIn("user cancel!", err.decode())


def main():
    global SHORT, WORK, RA_GENERATOR
    parser = argparse.ArgumentParser()
    parser.add_argument("--short", action="store_true")
    parser.add_argument("--runner")
    parser.add_argument("--ra-generator")
    parser.add_argument("trimlet")
    args, rest = parser.parse_known_args()
    SHORT = args.short
    RA_GENERATOR = args.ra_generator
    RUNNER.extend([args.runner] if args.runner else [])
    TRIMLET.extend(RUNNER + [args.trimlet])
    for name in ("sox", "lame", "ffmpeg", "ffprobe", "flac"):
        if not tool(name):
            print("e2e: %s is missing; install the media tools" % name, file=sys.stderr)
            return 1
    WORK = tempfile.mkdtemp(prefix="trimlet-e2e-")
    try:
        MEDIA.update(make_media(WORK))
        loader = unittest.TestLoader()
        suite = unittest.TestSuite()
        suite.addTests(loader.loadTestsFromTestCase(Cut))
        if not SHORT:
            suite.addTests(loader.loadTestsFromTestCase(Options))
            suite.addTests(loader.loadTestsFromTestCase(Failures))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() else 1
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
