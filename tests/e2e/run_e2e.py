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
import errno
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
    # Variable bit rate: 2 s of silence (the lowest bit rate), then a sweep
    # over pink noise; lame puts a Xing frame first.
    loud = os.path.join(folder, "loud.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", loud,
                    "synth", "6", "sine", "300-3000", "pinknoise", "pad", "2", "0"], check=True)
    mp3_vbr = os.path.join(folder, "vbr.mp3")
    subprocess.run(["lame", "--quiet", "-V", "2", loud, mp3_vbr], check=True)
    media["mp3_vbr"] = mp3_vbr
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
        self.assertEqual(os.listdir(out), [os.path.basename(clip)], "only the clip is left")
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

    def test_mp3_clip_plays_exactly_the_slice(self):
        # A decoder that honours the clip's LAME tag gives the source's own
        # samples from 2 s to 5 s, no more, no less.
        clip, out_text = self.cut("mp3")
        self.assertEqual(decode_errors(clip), "")
        bytes_per_second = 44100 * 4
        source = decode_pcm(MEDIA["mp3"])
        self.assertEqual(decode_pcm(clip), source[2 * bytes_per_second:5 * bytes_per_second])
        self.assertIn("[MP3-]", out_text)
        self.assertIn("gapless: LAME tag delay=", out_text)

    def test_mp3_vbr_clips_tell_their_length(self):
        # A clip that begins in the silence, where the bit rate is lowest:
        # without a header frame of its own its length is only guessed from
        # bit rates (3.28 s for this one). The clip from 0 keeps the source's
        # Xing frame, patched (unpatched it says 8 s). Whole frames of 1152
        # samples lie within one frame of the slice; sample-exact clips play
        # it exactly.
        for start, end, whole_frames in (("1", "4", True), ("0", "2", True),
                                         ("1", "4", False), ("0", "2", False)):
            clip = os.path.join(tempfile.mkdtemp(dir=WORK), "clip.mp3")
            status, _, err = trimlet(MEDIA["mp3_vbr"], "--from", start, "--to", end, "-o", clip,
                                     *(["--frames"] if whole_frames else []))
            self.assertEqual((status, err), (0, ""))
            with open(clip, "rb") as f:
                self.assertEqual(f.read(40)[36:40], b"Xing")
            self.assertEqual(decode_errors(clip), "")
            seconds = float(end) - float(start)
            if whole_frames:
                # One frame either way, and the silent frame that carries
                # the first frame's reservoir bytes.
                self.assertAlmostEqual(probe_duration(clip), seconds, delta=0.027 * 2)
            else:
                self.assertEqual(len(decode_pcm(clip)), seconds * 44100 * 4)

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
        self.assertEqual(os.listdir(self.out), ["Noise.OGG"])

    def test_slice_after_the_end_fails_with_no_media(self):
        status, _, err = trimlet(MEDIA["mp3"], "--from", "1:00", "--dir", self.out)
        self.assertEqual(status, 1)
        self.assertIn("no media data to write!", err)
        self.assertEqual(os.listdir(self.out), [])

    def test_refused_option_values_are_usage_errors(self):
        for args, line in [(["--buffer-size", "4294967295"], "size[4294967295] > max[268435456]"),
                           (["--buffer-size", "4096"], "size[4096] < min[65536]")]:
            status, out, err = trimlet(MEDIA["mp3"], "--dir", self.out, *args)
            self.assertEqual((status, out), (2, ""), err)
            self.assertTrue(err.startswith("SETTING ERROR[BUFFER SIZE]!---: " + line), err)
            self.assertTrue(err.endswith("Try 'trimlet --help' for more information.\n"), err)
            self.assertEqual(os.listdir(self.out), [])

    def test_fifo_source_is_refused_at_once(self):
        if not hasattr(os, "mkfifo"):
            self.skipTest("no FIFOs here")
        fifo = os.path.join(self.out, "pipe.mp3")
        os.mkfifo(fifo)
        result = run(TRIMLET + [fifo, "--dir", self.out], timeout=60)
        err = result.stderr.decode("utf-8", "replace")
        self.assertEqual(result.returncode, 1, err)
        self.assertEqual(err, "trimlet: SOURCE is not a regular file (a FIFO, device or socket): "
                         + fifo + "\n")
        self.assertEqual(os.listdir(self.out), ["pipe.mp3"])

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
        self.assertEqual(os.listdir(self.out), ["big.wav"], "a stopped job leaves no clip")


def mount_tmpfs(folder, size):
    """Mounts a small tmpfs on folder; False where this machine does not allow it."""
    if os.name != "posix" or not tool("mount"):
        return False
    return run(["mount", "-t", "tmpfs", "-o", "size=%s" % size, "tmpfs", folder]).returncode == 0


class ClipSafety(unittest.TestCase):
    """The clip appears whole or not at all, never through a link, never at
    the cost of an existing file; after every failure nothing is left."""

    def setUp(self):
        self.out = tempfile.mkdtemp(dir=WORK)

    def source_copy(self, name, media="mp3"):
        path = os.path.join(self.out, name)
        shutil.copy(MEDIA[media], path)
        return path

    def test_failed_job_keeps_the_file_at_the_clip_path(self):
        broken = os.path.join(self.out, "broken.wav")
        with open(broken, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 100) + b"WAVEjunk" + bytes(92))
        keep = os.path.join(self.out, "keep.wav")
        with open(keep, "wb") as f:
            f.write(b"precious")
        status, _, err = trimlet(broken, "-o", keep)
        self.assertEqual(status, 1, err)
        with open(keep, "rb") as f:
            self.assertEqual(f.read(), b"precious")
        self.assertEqual(sorted(os.listdir(self.out)), ["broken.wav", "keep.wav"])

    def test_full_disk_names_the_reason_and_leaves_nothing(self):
        disk = tempfile.mkdtemp(dir=WORK)
        if not mount_tmpfs(disk, "64k"):
            self.skipTest("cannot mount a tmpfs here (the unit tests inject the fault instead)")
        try:
            keep = os.path.join(disk, "keep")
            with open(keep, "wb") as f:
                f.write(b"precious")
            # The disk fills where the clip's bytes reach it: 8 s of WAVE
            # (1.4 MB) while they are copied, 2 s (350 kB) when the header is
            # patched, 7 s of ADTS AAC (112 kB, no header to patch) when the
            # clip is closed.
            for media, start, to, stage_line in [("wav", "0", "8", "file can't be created!"),
                                                 ("wav", "0", "2", "fix file failed!"),
                                                 ("aac", "1", "8", "close file failed!")]:
                status, _, err = trimlet(MEDIA[media], "--from", start, "--to", to, "-o", keep)
                self.assertEqual(status, 1, err)
                self.assertIn("]%s---: [%d]%s\n" % (stage_line, errno.ENOSPC,
                                                     os.strerror(errno.ENOSPC)), err)
                self.assertEqual(os.listdir(disk), ["keep"])
                with open(keep, "rb") as f:
                    self.assertEqual(f.read(), b"precious")
        finally:
            run(["umount", disk])

    def test_link_at_the_default_clip_name_is_replaced_not_followed(self):
        source = self.source_copy("tone.mp3")
        victim = os.path.join(self.out, "victim.txt")
        with open(victim, "wb") as f:
            f.write(b"victim")
        clip = os.path.join(self.out, "tone[00.00.01@00.00.03].mp3")
        os.symlink(victim, clip)
        before = sha256(source)
        status, _, err = trimlet(source, "--from", "1", "--to", "3")
        self.assertEqual(status, 0, err)
        self.assertFalse(os.path.islink(clip))
        self.assertEqual(decode_errors(clip), "")
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"victim")
        self.assertEqual(sha256(source), before)
        self.assertEqual(sorted(os.listdir(self.out)), sorted(["tone.mp3", "victim.txt",
                                                               os.path.basename(clip)]))

    def test_link_to_the_source_at_the_clip_path_is_replaced(self):
        source = self.source_copy("tone.mp3")
        link = os.path.join(self.out, "clip.mp3")
        os.symlink(source, link)
        before = sha256(source)
        status, _, err = trimlet(source, "--from", "1", "--to", "3", "-o", link)
        self.assertEqual(status, 0, err)
        self.assertEqual(sha256(source), before)
        self.assertFalse(os.path.islink(link))
        self.assertEqual(len(decode_pcm(link)), 2 * 44100 * 4)

    def test_two_writers_of_one_clip_path_leave_one_whole_clip(self):
        source = self.source_copy("tone.wav", "wav")
        clips = {}
        for to in ("3", "6"):
            reference = os.path.join(self.out, "reference-%s.wav" % to)
            self.assertEqual(trimlet(source, "--to", to, "-o", reference)[0], 0)
            clips[to] = sha256(reference)
        target = os.path.join(self.out, "clip.wav")
        writers = [subprocess.Popen(TRIMLET + [source, "--to", to, "-o", target, "-q"],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                   for to in ("3", "6")]
        for writer in writers:
            writer.communicate(timeout=120)
            self.assertEqual(writer.returncode, 0)
        self.assertIn(sha256(target), clips.values())
        self.assertEqual(sorted(os.listdir(self.out)),
                         ["clip.wav", "reference-3.wav", "reference-6.wav", "tone.wav"])

    def test_file_names_that_are_not_utf8(self):
        if os.name != "posix":
            self.skipTest("file names are bytes on POSIX only")
        out = os.fsencode(self.out)
        source = os.path.join(out, b"tone\xff.wav")
        shutil.copy(MEDIA["wav"], source)
        result = run(TRIMLET + [source, "--to", "1"])
        self.assertEqual(result.returncode, 0, result.stderr)
        clip = b"tone\xff[00.00.00@00.00.01].wav"
        self.assertIn(clip, os.listdir(out))
        self.assertIn(b"Save [" + os.path.join(out, b"tone\\xFF[00.00.00@00.00.01].wav") + b"] OK!",
                      result.stdout)
        named = os.path.join(out, b"clip\xfe.wav")
        result = run(TRIMLET + [source, "--to", "1", "-o", named])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(out)), sorted([b"tone\xff.wav", clip, b"clip\xfe.wav"]))
        with open(named, "rb") as a, open(os.path.join(out, clip), "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_other_case_of_the_source_name_is_another_file_where_case_counts(self):
        source = self.source_copy("tone.mp3")
        upper = os.path.join(self.out, "TONE.MP3")
        if os.path.exists(upper):
            self.skipTest("this file system ignores case")
        before = sha256(source)
        status, _, err = trimlet(source, "--to", "1", "-o", upper)
        self.assertEqual(status, 0, err)
        self.assertEqual(sha256(source), before)
        self.assertEqual(sorted(os.listdir(self.out)), ["TONE.MP3", "tone.mp3"])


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
            suite.addTests(loader.loadTestsFromTestCase(ClipSafety))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() else 1
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
