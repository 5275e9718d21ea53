#!/usr/bin/env python3
"""End-to-end tests of runs of several clips: --every, --slice, --cue and
several SOURCEs, on one-minute sources made at test time with real encoders.

Every clip of a run must be byte for byte the clip of the one-clip run of
the same slice; the --every pieces together hold the source's audio
(sample-exact for PCM and FLAC, the same packets for the frame formats).

  many_clips_e2e.py [--short] [--runner PROGRAM] [--ra-generator PATH] TRIMLET

--short cuts the MP3 source only (used for the Windows build under wine64).
"""

import argparse
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

TRIMLET = []
RUNNER = []
SHORT = False
WORK = None
MEDIA = {}
SECONDS = 60


def run(args):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def trimlet(*args):
    """Runs trimlet; gives (exit status, stdout text, stderr text)."""
    result = run(TRIMLET + list(args))
    return (result.returncode, result.stdout.decode("utf-8", "replace"),
            result.stderr.decode("utf-8", "replace"))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def decode_pcm(path):
    result = run(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-"])
    if result.returncode != 0:
        raise AssertionError("ffmpeg cannot decode %s: %s" % (path, result.stderr))
    return result.stdout


def packets(path):
    """The checksums of the data of the file's audio packets (not of the side
    data that the demuxer adds to the last one from an encoder's header)."""
    # A piece of a few ADTS frames is too short for ffmpeg's format probe.
    forced = ["-f", "aac"] if path.endswith(".aac") else []
    result = run(["ffmpeg", "-v", "error", *forced, "-i", path, "-map", "0:a", "-c", "copy",
                  "-f", "framemd5", "-"])
    if result.returncode != 0:
        raise AssertionError("ffmpeg cannot read %s: %s" % (path, result.stderr))
    lines = [line for line in result.stdout.decode().splitlines() if not line.startswith("#")]
    return [line.split(",")[5].strip() for line in lines]


MPEG1_LAYER3_KBPS = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
MPEG1_RATES = [44100, 48000, 32000]


def mp3_audio_frames(path):
    """The audio frames of an MPEG-1 Layer III file, found by their headers:
    past a leading ID3v2 tag, up to a trailing ID3v1 tag, without a header
    frame (Xing, Info, VBRI). An oracle of our own: ffmpeg cannot read a
    piece of one frame behind its Xing frame."""
    data = read(path)
    at = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        at = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
    end = len(data) - 128 if data[-128:-125] == b"TAG" else len(data)
    frames = []
    while at + 4 <= end:
        header = int.from_bytes(data[at:at + 4], "big")
        if header >> 21 != 0x7FF or (header >> 17) & 0xF != 0xD:
            raise AssertionError("%s: no MPEG-1 Layer III frame at %d" % (path, at))
        kbps = MPEG1_LAYER3_KBPS[(header >> 12) & 0xF]
        rate = MPEG1_RATES[(header >> 10) & 0x3]
        size = 144000 * kbps // rate + ((header >> 9) & 1)
        frame = data[at:at + size]
        if not any(tag in frame[:64] for tag in (b"Xing", b"Info", b"VBRI")):
            frames.append(frame)
        at += size
    return frames


def without_reservoir_frame(frames):
    """A piece's frames less a first frame of zero side information (32
    bytes after the header), which carries the bit reservoir of the frame
    after it and no audio."""
    return frames[1:] if frames and frames[0][4:36] == bytes(32) else frames


def make_media(folder, ra_generator):
    wav = os.path.join(folder, "long.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                    str(SECONDS), "sine", "220-880", "sine", "330"], check=True)
    media = {"mp3": os.path.join(folder, "long.mp3")}
    subprocess.run(["lame", "--quiet", "-b", "128", "--add-id3v2", "--tt", "Long", wav,
                    media["mp3"]], check=True)
    if SHORT:
        return media
    media["wav"] = wav
    # VBR: a Xing header frame in front of the audio frames.
    media["vbr"] = os.path.join(folder, "long-vbr.mp3")
    subprocess.run(["lame", "--quiet", "-V", "4", wav, media["vbr"]], check=True)
    # VBR without a header frame: a clip gets a new Xing frame when the frames
    # walked so far changed their bit rate.
    media["vbr-bare"] = os.path.join(folder, "long-bare.mp3")
    subprocess.run(["lame", "--quiet", "-t", "-V", "4", wav, media["vbr-bare"]], check=True)
    # Variable bit rate for 30 s, then constant: whether a later clip gets a
    # Xing frame depends on the frames walked before it.
    half = os.path.join(folder, "half.wav")
    subprocess.run(["sox", wav, half, "trim", "0", "30"], check=True)
    parts = [os.path.join(folder, "part%d.mp3" % i) for i in range(2)]
    subprocess.run(["lame", "--quiet", "-t", "-V", "4", half, parts[0]], check=True)
    subprocess.run(["lame", "--quiet", "-t", "-b", "128", half, parts[1]], check=True)
    media["mixed"] = os.path.join(folder, "long-mixed.mp3")
    with open(media["mixed"], "wb") as f:
        f.write(read(parts[0]) + read(parts[1]))
    media["aac"] = os.path.join(folder, "long.aac")
    subprocess.run(["ffmpeg", "-v", "error", "-i", wav, "-c:a", "aac", "-b:a", "128k",
                    "-f", "adts", media["aac"]], check=True)
    media["flac"] = os.path.join(folder, "long.flac")
    subprocess.run(["flac", "-s", "-f", "-o", media["flac"], wav], check=True)
    if ra_generator:
        frames = os.path.join(folder, "frames.bin")
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=%d" % SECONDS, "-ar", "8000", "-ac", "1",
                        "-c:a", "real_144", "-map", "0:a", "-f", "data", frames], check=True)
        media["ra"] = os.path.join(folder, "long.ra")
        subprocess.run(RUNNER + [ra_generator, "v3", "--frames", frames, "--title", "Long",
                                 media["ra"]], check=True)
    return media


def make_tagged_media(folder):
    """Sources with an album's tags as an image's encoder leaves them: its
    title and artist, a custom field, and a cover picture."""
    cover = os.path.join(folder, "cover.png")
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=16x16",
                    "-frames:v", "1", cover], check=True)
    media = {"cover": cover}
    # ID3v2.3 with a picture and a custom field, and an ID3v1 trailer.
    media["mp3"] = os.path.join(folder, "album.mp3")
    subprocess.run(["lame", "--quiet", "-b", "128", "--add-id3v2", "--tt", "Whole Album",
                    "--ta", "Someone", "--tv", "TXXX=MYFIELD=keep me", "--ti", cover,
                    MEDIA["wav"], media["mp3"]], check=True)
    # And an APE tag before the ID3v1 trailer, as taggers add one (mutagen's
    # writer drops the trailer, which goes back after the tag).
    trailer = read(media["mp3"])[-128:]
    subprocess.run([mutagen_python(), "-c", MUTAGEN_APE_WRITER, media["mp3"]], check=True)
    with open(media["mp3"], "ab") as f:
        f.write(trailer)
    # An INFO list of the image's title, artist, copyright and encoder.
    media["wav"] = os.path.join(folder, "album.wav")
    subprocess.run(["ffmpeg", "-v", "error", "-i", MEDIA["wav"], "-metadata", "title=Whole Album",
                    "-metadata", "artist=Someone", "-metadata", "copyright=keep me",
                    media["wav"]], check=True)
    # No tag at all: a track's clip gets a new ID3v2.4 tag.
    media["aac"] = MEDIA["aac"]
    media["flac"] = os.path.join(folder, "album.flac")
    subprocess.run(["flac", "-s", "-f", "-T", "TITLE=Whole Album", "-T", "ARTIST=Someone",
                    "-T", "TRACKNUMBER=1", "-T", "MYFIELD=keep me", "--picture=" + cover,
                    "-o", media["flac"], MEDIA["wav"]], check=True)
    return media


# A three-track sheet of the tagged sources: a title that is not Latin-1
# (the en dash, which Windows-1252 holds), one that no legacy code page
# holds (the smiley), a track with its own performer, one without a title.
TAG_SHEET = ("REM GENRE \"Test Tones\"\nREM DATE 2024\nREM COMMENT \"made by sox\"\n"
             "PERFORMER \"Tones Ensemble\"\nTITLE \"Long Sweeps\"\nFILE \"%s\" WAVE\n"
             "  TRACK 01 AUDIO\n    TITLE \"\u00dcberture \u2013 Caf\u00e9\"\n"
             "    INDEX 01 00:00:00\n"
             "  TRACK 02 AUDIO\n    TITLE \"Song/Two \u263a\"\n    PERFORMER \"Guest Singer\"\n"
             "    INDEX 01 00:17:30\n"
             "  TRACK 03 AUDIO\n    INDEX 01 00:41:00\n")
TAG_CLIPS = ["01 - \u00dcberture \u2013 Caf\u00e9", "02 - Song_Two \u263a", "03"]


def sheet_tags(number):
    """What track `number` of TAG_SHEET must say, by Vorbis field name."""
    disc = {"ALBUM": "Long Sweeps", "DATE": "2024", "GENRE": "Test Tones",
            "COMMENT": "made by sox", "TRACKNUMBER": str(number), "TRACKTOTAL": "3",
            "ARTIST": "Tones Ensemble"}
    if number == 1:
        disc["TITLE"] = "\u00dcberture \u2013 Caf\u00e9"
    if number == 2:
        disc.update({"TITLE": "Song/Two \u263a", "ARTIST": "Guest Singer",
                     "ALBUMARTIST": "Tones Ensemble"})
    return disc


# The ID3v2 frames as mutagen reads them, untranslated (a 2.3 tag's TYER
# stays TYER): {frame key: text, or the picture's SHA-1}, {} without a tag.
MUTAGEN_ID3_READER = r"""
import hashlib, json, sys
from mutagen.id3 import ID3, ID3NoHeaderError
try:
    tag = ID3(sys.argv[1], translate=False, load_v1=False)
except ID3NoHeaderError:
    print(json.dumps({}))
    sys.exit(0)
frames = {"version": "2.%d" % tag.version[1]}
for key, frame in tag.items():
    if key.startswith("APIC") or key.startswith("PIC"):
        frames[key] = hashlib.sha1(frame.data).hexdigest()
    else:
        frames[key] = "/".join(str(text) for text in frame.text)
print(json.dumps(frames))
"""


MUTAGEN_APE_WRITER = r"""
import sys
from mutagen.apev2 import APEv2
tag = APEv2()
tag["Title"] = "Whole Album"
tag["Artist"] = "Someone"
tag["MyField"] = "keep me"
tag.save(sys.argv[1])
"""

# The APE items as mutagen reads them: {key: text}, {} without a tag.
MUTAGEN_APE_READER = r"""
import json, sys
from mutagen.apev2 import APEv2, APENoHeaderError
try:
    tag = APEv2(sys.argv[1])
except APENoHeaderError:
    tag = {}
print(json.dumps({key: str(value) for key, value in tag.items()}))
"""


def mutagen_ape(path):
    result = run([mutagen_python(), "-c", MUTAGEN_APE_READER, path])
    if result.returncode != 0:
        raise AssertionError("mutagen cannot read %s: %s" % (path, result.stderr))
    return json.loads(result.stdout.decode("utf-8"))


def without_ape(data):
    """The bytes without an APE tag that ends where an ID3v1 trailer begins
    (or at the end)."""
    end = len(data) - 128 if data[-128:-125] == b"TAG" else len(data)
    footer = data[end - 32:end]
    if footer[:8] != b"APETAGEX":
        return data
    size = int.from_bytes(footer[12:16], "little")
    start = end - size - (32 if int.from_bytes(footer[20:24], "little") & 0x80000000 else 0)
    return data[:start] + data[end:]


def mutagen_python():
    """An interpreter that has mutagen: this one, or the system's, where the
    Debian package puts it."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if os.path.exists(candidate) and run([candidate, "-c", "import mutagen"]).returncode == 0:
            return candidate
    raise AssertionError("mutagen is missing; install the media tools (./install-deps media)")


def mutagen_id3(path):
    result = run([mutagen_python(), "-c", MUTAGEN_ID3_READER, path])
    if result.returncode != 0:
        raise AssertionError("mutagen cannot read %s: %s" % (path, result.stderr))
    return json.loads(result.stdout.decode("utf-8"))


def id3v1_fields(data):
    """The trailer's fields (our own reader of its fixed layout), or None."""
    if data[-128:-125] != b"TAG":
        return None
    tag = data[-128:]
    text = lambda b: b.split(b"\0")[0].decode("latin-1")
    return {"title": text(tag[3:33]), "artist": text(tag[33:63]), "album": text(tag[63:93]),
            "year": text(tag[93:97]), "comment": text(tag[97:125]),
            "track": tag[126] if tag[125] == 0 else None}


def without_id3(data):
    """The bytes between a leading ID3v2 tag and a trailing ID3v1 tag."""
    start = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        start = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
    end = len(data) - 128 if data[-128:-125] == b"TAG" else len(data)
    return data[start:end]


def riff_chunks(data):
    """[(id, body)] of a RIFF file's chunks, checking that the RIFF size and
    the chunk sizes (with their pad bytes) cover the file exactly."""
    if data[:4] != b"RIFF" or int.from_bytes(data[4:8], "little") != len(data) - 8:
        raise AssertionError("RIFF size %d, file %d" % (int.from_bytes(data[4:8], "little"),
                                                        len(data)))
    chunks, at = [], 12
    while at < len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        chunks.append((data[at:at + 4], data[at + 8:at + 8 + size]))
        at += 8 + size + size % 2
    if at != len(data):
        raise AssertionError("the chunks end at %d, the file at %d" % (at, len(data)))
    return chunks


def riff_info(data):
    """{id: bytes without the zero} of the INFO lists (our own reader)."""
    info = {}
    for chunk_id, body in riff_chunks(data):
        if chunk_id != b"LIST" or body[:4] != b"INFO":
            continue
        at = 4
        while at + 8 <= len(body):
            size = int.from_bytes(body[at + 4:at + 8], "little")
            info[body[at:at + 4].decode()] = body[at + 8:at + 8 + size].rstrip(b"\0")
            at += 8 + size + size % 2
    return info


def info_bytes(text):
    """A value as the INFO list holds it: Windows-1252 where it fits, else UTF-8."""
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return text.encode("utf-8")


def sheet_id3_frames(number, version):
    """What track `number` of TAG_SHEET must say in an ID3v2 tag of version."""
    vorbis = sheet_tags(number)
    frames = {"version": version, "TPE1": vorbis["ARTIST"], "TALB": vorbis["ALBUM"],
              "TRCK": "%d/3" % number, "TCON": vorbis["GENRE"],
              "COMM::eng": vorbis["COMMENT"],
              ("TDRC" if version == "2.4" else "TYER"): vorbis["DATE"]}
    if "TITLE" in vorbis:
        frames["TIT2"] = vorbis["TITLE"]
    if "ALBUMARTIST" in vorbis:
        frames["TPE2"] = vorbis["ALBUMARTIST"]
    return frames


def metaflac_tags(path):
    """The Vorbis comments as metaflac reads them: {NAME: [values]}."""
    result = run(["metaflac", "--no-utf8-convert", "--export-tags-to=-", path])
    if result.returncode != 0:
        raise AssertionError("metaflac cannot read %s: %s" % (path, result.stderr))
    tags = {}
    for line in result.stdout.decode("utf-8").splitlines():
        name, _, value = line.partition("=")
        tags.setdefault(name.upper(), []).append(value)
    return tags


def ffprobe_tags(path):
    """The container tags as ffprobe reads them: {NAME: value}."""
    result = run(["ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "json", path])
    if result.returncode != 0:
        raise AssertionError("ffprobe cannot read %s: %s" % (path, result.stderr))
    tags = json.loads(result.stdout.decode("utf-8")).get("format", {}).get("tags", {})
    return {name.upper(): value for name, value in tags.items()}


def ra3_texts(data):
    """The four texts of a version 3 RealAudio header, as bytes."""
    texts, at = [], 22
    for _ in range(4):
        texts.append(data[at + 1:at + 1 + data[at]])
        at += 1 + data[at]
    return texts


def ra3_audio(data):
    """The audio bytes of a version 3 RealAudio file."""
    header = struct.unpack(">H", data[6:8])[0] + 8
    size = struct.unpack(">I", data[18:22])[0]
    return data[header:header + size]


def ra_text_bytes(text):
    """A header text as trimlet writes it: Windows-1252 where it fits, else UTF-8."""
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return text.encode("utf-8")


def flac_frames(data):
    """A FLAC file's bytes from its first frame on (past its metadata)."""
    at = 4
    while True:
        last, length = data[at] & 0x80, int.from_bytes(data[at + 1:at + 4], "big")
        at += 4 + length
        if last:
            return data[at:]


def flac_picture(path, folder):
    picture = os.path.join(folder, "picture.out")
    result = run(["metaflac", "--export-picture-to=" + picture, path])
    return read(picture) if result.returncode == 0 else None


def time_text(ms):
    return "%d.%03d" % (ms // 1000, ms % 1000)


class ManyClips(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(dir=WORK)
        self.one = tempfile.mkdtemp(dir=WORK)

    def run_ok(self, *args):
        status, out_text, err_text = trimlet(*args)
        self.assertEqual((status, err_text), (0, ""), out_text)
        return out_text

    def assert_clips_are_one_clip_runs(self, source, clips, *options):
        """clips: {file name: (from ms, to ms or None, --name or None)}."""
        self.assertEqual(sorted(os.listdir(self.out)), sorted(clips))
        for name, (start, end, named) in clips.items():
            args = [source, "--from", time_text(start), "--dir", self.one, "-q", *options]
            args += ["--to", time_text(end)] if end is not None else []
            args += ["--name", named] if named else []
            self.run_ok(*args)
            self.assertEqual(read(os.path.join(self.out, name)), read(os.path.join(self.one, name)),
                             "%s differs from the one-clip run's" % name)

    def every_10(self, kind, *options):
        source = MEDIA[kind]
        self.run_ok(source, "--every", "10", "--dir", self.out, "-q", *options)
        names = sorted(os.listdir(self.out))
        # One minute and what the encoder adds: six pieces, and a seventh for
        # the frames past the minute.
        self.assertIn(len(names), (6, 7), names)
        clips = {}
        for i, name in enumerate(names):
            start = i * 10000
            suffix = "[00.%02d.%02d@00.%02d.%02d]" % (start // 60000, start // 1000 % 60,
                                                    (start + 10000) // 60000,
                                                    (start + 10000) // 1000 % 60)
            self.assertIn(suffix, name)
            clips[name] = (start, start + 10000, None)
        self.assert_clips_are_one_clip_runs(source, clips, *options)
        return [os.path.join(self.out, name) for name in names]

    def check_every(self, kind):
        pieces = self.every_10(kind)
        source = MEDIA[kind]
        if kind in ("wav", "flac"):
            self.assertEqual(b"".join(decode_pcm(p) for p in pieces), decode_pcm(source))
        elif source.endswith(".mp3"):
            # Played one after the other, the sample-exact pieces give every
            # sample of the source once.
            self.assertEqual(b"".join(decode_pcm(p) for p in pieces), decode_pcm(source))
            # Pieces of whole frames hold the source's frames, each once,
            # after the silent frame that carries a piece's reservoir bytes.
            self.setUp()
            pieces = self.every_10(kind, "--frames")
            self.assertEqual(sum((without_reservoir_frame(mp3_audio_frames(p)) for p in pieces),
                                 []), mp3_audio_frames(source))
        elif source.endswith(".aac"):
            # A piece after the first starts with the packet before its slice
            # (ADTS AAC's clean start), which the piece before holds too.
            found = [packets(p) for p in pieces]
            self.assertEqual(sum([found[0]] + [p[1:] for p in found[1:]], []), packets(source))
        else:
            self.assertEqual(sum((packets(p) for p in pieces), []), packets(source))

    def check_slices(self, kind):
        source = MEDIA[kind]
        self.run_ok(source, "--slice", "20-30", "--slice", "5-12.5", "--slice", "10-15",
                    "--dir", self.out, "-q")
        base, ext = os.path.splitext(os.path.basename(source))
        self.assert_clips_are_one_clip_runs(source, {
            base + "[00.00.20@00.00.30]" + ext: (20000, 30000, None),
            base + "[00.00.05@00.00.12]" + ext: (5000, 12500, None),
            base + "[00.00.10@00.00.15]" + ext: (10000, 15000, None),
        })

    def check_cue(self, kind):
        # The clips without tags are those of the one-clip runs; with them,
        # each says what the sheet says of its track (ManyClipsTagged).
        source = MEDIA[kind]
        sheet = os.path.join(self.one, "..", "disc-%s.cue" % kind)
        with open(sheet, "wb") as f:
            f.write(("\ufeffREM GENRE Test\r\nPERFORMER \"Tones\"\r\nTITLE \"Long\"\r\n"
                     "FILE \"%s\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Intro\"\r\n"
                     "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"Song/Two\"\r\n"
                     "    INDEX 00 00:15:00\r\n    INDEX 01 00:17:30\r\n  TRACK 03 AUDIO\r\n"
                     "    INDEX 01 00:41:00\r\n" % os.path.basename(source)).encode("utf-8"))
        out_text = self.run_ok(source, "--cue", sheet, "--dir", self.out, "--no-tags")
        self.assertEqual(out_text.count("OK! <======"), 3)
        ext = os.path.splitext(source)[1]
        self.assert_clips_are_one_clip_runs(source, {
            "01 - Intro" + ext: (0, 17400, "01 - Intro" + ext),
            "02 - Song_Two" + ext: (17400, 41000, "02 - Song_Two" + ext),
            "03" + ext: (41000, None, "03" + ext),
        }, "--no-tags")

    def test_every_mp3(self):
        self.check_every("mp3")

    def test_slices_mp3(self):
        self.check_slices("mp3")

    def test_cue_mp3(self):
        self.check_cue("mp3")

    def test_several_sources_with_a_bad_one_between(self):
        bad = os.path.join(WORK, "bad.mp3")
        with open(bad, "wb") as f:
            f.write(b"\x00not audio" * 100)
        missing = os.path.join(WORK, "missing.mp3")
        status, out_text, err_text = trimlet(MEDIA["mp3"], bad, missing, MEDIA["mp3"],
                                             "--slice", "1-2", "--slice", "3-4", "--dir", self.out,
                                             "-q")
        # The same source twice collides: refused before anything runs.
        self.assertEqual(status, 2, err_text)
        self.assertIn("two clips would be saved as", err_text)
        self.assertEqual(os.listdir(self.out), [])
        other = os.path.join(WORK, "other.mp3")
        shutil.copyfile(MEDIA["mp3"], other)
        status, out_text, err_text = trimlet(MEDIA["mp3"], bad, missing, other, "--slice", "1-2",
                                             "--slice", "3-4", "--dir", self.out, "-q")
        self.assertEqual(status, 1, err_text)
        self.assertIn("Not support this file format", err_text)
        self.assertEqual(sorted(os.listdir(self.out)), sorted([
            "long[00.00.01@00.00.02].mp3", "long[00.00.03@00.00.04].mp3",
            "other[00.00.01@00.00.02].mp3", "other[00.00.03@00.00.04].mp3"]))
        self.assertEqual(read(os.path.join(self.out, "long[00.00.01@00.00.02].mp3")),
                         read(os.path.join(self.out, "other[00.00.01@00.00.02].mp3")))

    def test_names_that_collide_are_refused_before_anything_runs(self):
        for args, reason in (
                (["--every", "0.4", "--dir", self.out], "[00.00.00@00.00.00]"),
                (["--slice", "1.2-2", "--slice", "1.5-2.5", "--dir", self.out],
                 "two clips would be saved as"),
                (["--every", "10", "-o", os.path.join(self.out, "x.mp3")],
                 "--output names one clip")):
            status, _, err_text = trimlet(MEDIA["mp3"], *args)
            self.assertEqual(status, 2, err_text)
            self.assertIn(reason, err_text)
            self.assertEqual(os.listdir(self.out), [])


class ManyClipsPerFormat(ManyClips):
    """The same checks on every other format."""

    def test_every(self):
        for kind in ("wav", "vbr", "vbr-bare", "mixed", "aac", "flac", "ra"):
            if kind in MEDIA:
                with self.subTest(kind=kind):
                    self.setUp()
                    self.check_every(kind)

    def test_slices_and_cue(self):
        for kind in ("wav", "vbr", "vbr-bare", "aac", "flac", "ra"):
            if kind in MEDIA:
                with self.subTest(kind=kind):
                    self.setUp()
                    self.check_slices(kind)
                    self.setUp()
                    self.check_cue(kind)

    def test_flac_cue_split_equals_a_split_that_decodes_everything(self):
        # A CD image's tracks hold exactly the samples of their CD frames:
        # the same tracks as shnsplit's (which decodes and encodes the whole
        # image), and together the image's samples.
        if "flac" not in MEDIA or not shutil.which("shnsplit") or not shutil.which("cuebreakpoints"):
            self.skipTest("needs the FLAC source, shnsplit and cuebreakpoints")
        source = MEDIA["flac"]
        sheet = os.path.join(self.one, "..", "image.cue")
        # Track starts off every frame edge: 588 samples a CD frame.
        with open(sheet, "w") as f:
            f.write("FILE \"%s\" WAVE\n" % os.path.basename(source))
            for number, start in enumerate(("00:00:00", "00:07:01", "00:19:74", "00:33:40",
                                            "00:51:13"), 1):
                f.write("  TRACK %02d AUDIO\n    INDEX 01 %s\n" % (number, start))
        self.run_ok(source, "--cue", sheet, "--dir", self.out, "-q")
        ours = sorted(os.listdir(self.out))
        self.assertEqual(len(ours), 5, ours)
        theirs_dir = tempfile.mkdtemp(dir=WORK)
        points = run(["cuebreakpoints", sheet]).stdout
        split = subprocess.run(["shnsplit", "-q", "-o", "flac", "-d", theirs_dir, source],
                               input=points, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(split.returncode, 0, split.stderr)
        theirs = sorted(os.listdir(theirs_dir))
        self.assertEqual(len(theirs), 5, theirs)
        for mine, other in zip(ours, theirs):
            self.assertEqual(decode_pcm(os.path.join(self.out, mine)),
                             decode_pcm(os.path.join(theirs_dir, other)), mine)
        self.assertEqual(b"".join(decode_pcm(os.path.join(self.out, n)) for n in ours),
                         decode_pcm(source))

    # The MP3 cases and the source cases run once, in ManyClips.
    test_every_mp3 = test_slices_mp3 = test_cue_mp3 = None
    test_several_sources_with_a_bad_one_between = None
    test_names_that_collide_are_refused_before_anything_runs = None


class ManyClipsTagged(ManyClips):
    """The tracks of a cue sheet tagged from the sheet, read back by other
    programs' readers."""

    def tag_sheet(self, kind):
        return os.path.join(self.one, "..", "tags-%s.cue" % kind)

    def cut_tag_sheet(self, kind, *options):
        source = TAGGED[kind]
        sheet = self.tag_sheet(kind)
        with open(sheet, "wb") as f:
            f.write((TAG_SHEET % os.path.basename(source)).encode("utf-8"))
        out = tempfile.mkdtemp(dir=WORK)
        out_text = self.run_ok(source, "--cue", sheet, "--dir", out, *options)
        ext = os.path.splitext(source)[1]
        clips = [os.path.join(out, name + ext) for name in TAG_CLIPS]
        self.assertEqual(sorted(os.listdir(out)), sorted(os.path.basename(c) for c in clips))
        return clips, out_text

    def test_flac_tracks_are_tagged_from_the_sheet(self):
        clips, out_text = self.cut_tag_sheet("flac")
        untagged, _ = self.cut_tag_sheet("flac", "--no-tags")
        cover = read(TAGGED["cover"])
        for number, (clip, bare) in enumerate(zip(clips, untagged), 1):
            with self.subTest(track=number):
                expected = {name: [value] for name, value in sheet_tags(number).items()}
                expected["MYFIELD"] = ["keep me"]
                self.assertEqual(metaflac_tags(clip), expected)
                probed = ffprobe_tags(clip)
                self.assertEqual(probed.get("TITLE"), sheet_tags(number).get("TITLE"))
                self.assertEqual(probed.get("ALBUM"), "Long Sweeps")
                self.assertEqual(flac_picture(clip, self.one), cover)
                # --no-tags keeps the source's comments (as for any FLAC clip)
                # and writes none of the sheet's.
                self.assertEqual(metaflac_tags(bare)["TITLE"], ["Whole Album"])
                self.assertNotIn("ALBUM", metaflac_tags(bare))
                self.assertEqual(flac_frames(read(clip)), flac_frames(read(bare)))
                self.assertEqual(run(["flac", "-s", "-t", clip]).returncode, 0)
        self.assertIn("[CMMT] --- TITLE=\u00dcberture \u2013 Caf\u00e9\n", out_text)
        self.assertEqual(out_text.count("[CMMT] --- TRACKTOTAL=3\n"), 3)


    def test_flac_tracks_agree_with_cuetag_on_shnsplit_tracks(self):
        """cuetag (cuetools) tags shnsplit's tracks of the same image: each
        field it writes has the same value in trimlet's tracks, but for its
        zero-padded numbers and its PERFORMER, a copy of ARTIST that players
        do not read as the artist. (cuetag writes no DATE, GENRE or COMMENT:
        it does not read REM lines; nor an ARTIST for a track without a
        PERFORMER of its own, where trimlet writes the disc's.)"""
        for tool in ("cuetag", "cuebreakpoints", "shnsplit"):
            if shutil.which(tool) is None:
                self.skipTest("%s is missing" % tool)
        clips, _ = self.cut_tag_sheet("flac")
        sheet = self.tag_sheet("flac")
        out = tempfile.mkdtemp(dir=WORK)
        breakpoints = subprocess.run(["cuebreakpoints", sheet], check=True,
                                     stdout=subprocess.PIPE).stdout
        subprocess.run(["shnsplit", "-q", "-d", out, "-o", "flac", TAGGED["flac"]],
                       input=breakpoints, check=True)
        tracks = sorted(os.path.join(out, name) for name in os.listdir(out))
        self.assertEqual(len(tracks), len(clips))
        subprocess.run(["cuetag", sheet] + tracks, check=True, stdout=subprocess.DEVNULL)
        for number, (ours, theirs) in enumerate(zip(clips, tracks), 1):
            with self.subTest(track=number):
                our_tags, their_tags = metaflac_tags(ours), metaflac_tags(theirs)
                self.assertEqual("TITLE" in their_tags, number != 3)
                for name, values in their_tags.items():
                    if name == "PERFORMER":
                        continue
                    if name in ("TRACKNUMBER", "TRACKTOTAL"):
                        values = [str(int(value)) for value in values]
                    self.assertEqual(our_tags.get(name), values, name)

    def check_id3_tracks(self, kind, version, source_frames, id3v1, ape=False):
        """The clips of TAG_SHEET say in ID3v2 (and ID3v1 and APE when the
        source has them) what the sheet says; `source_frames` are the
        source's frames that must stay."""
        clips, out_text = self.cut_tag_sheet(kind)
        untagged, _ = self.cut_tag_sheet(kind, "--no-tags")
        for number, (clip, bare) in enumerate(zip(clips, untagged), 1):
            with self.subTest(kind=kind, track=number):
                expected = sheet_id3_frames(number, version)
                expected.update(source_frames)
                self.assertEqual(mutagen_id3(clip), expected)
                probed = ffprobe_tags(clip)
                self.assertEqual(probed.get("TITLE"), sheet_tags(number).get("TITLE"))
                self.assertEqual(probed.get("TRACK"), "%d/3" % number)
                data = read(clip)
                if id3v1:
                    self.assertEqual(id3v1_fields(data), {
                        "title": ["\u00dcberture ? Caf\u00e9", "Song/Two ?", ""][number - 1],
                        "artist": sheet_tags(number)["ARTIST"], "album": "Long Sweeps",
                        "year": "2024", "comment": "made by sox", "track": number})
                else:
                    self.assertIsNone(id3v1_fields(data))
                self.assertEqual(mutagen_id3(bare), {})
                self.assertIsNone(id3v1_fields(read(bare)))
                self.assertEqual(without_id3(without_ape(data)), read(bare))
                if ape:
                    vorbis = sheet_tags(number)
                    expected_ape = {"Artist": vorbis["ARTIST"], "Album": "Long Sweeps",
                                    "Year": "2024", "Genre": "Test Tones",
                                    "Comment": "made by sox", "Track": "%d/3" % number,
                                    "MyField": "keep me"}
                    if "TITLE" in vorbis:
                        expected_ape["Title"] = vorbis["TITLE"]
                    if "ALBUMARTIST" in vorbis:
                        expected_ape["Album Artist"] = vorbis["ALBUMARTIST"]
                    self.assertEqual(mutagen_ape(clip), expected_ape)
                self.assertEqual(mutagen_ape(bare), {})
        line = "[ID3%s] --- TIT2=\u00dcberture \u2013 Caf\u00e9\n" % version[-1]
        self.assertIn(line, out_text)

    def test_wave_tracks_get_an_info_list_from_the_sheet(self):
        clips, out_text = self.cut_tag_sheet("wav")
        untagged, _ = self.cut_tag_sheet("wav", "--no-tags")
        for number, (clip, bare) in enumerate(zip(clips, untagged), 1):
            with self.subTest(track=number):
                vorbis = sheet_tags(number)
                expected = {"IART": vorbis["ARTIST"], "IPRD": vorbis["ALBUM"],
                            "ICRD": vorbis["DATE"], "IGNR": vorbis["GENRE"],
                            "ICMT": vorbis["COMMENT"], "ITRK": str(number)}
                if "TITLE" in vorbis:
                    expected["INAM"] = vorbis["TITLE"]
                expected = {key: info_bytes(value) for key, value in expected.items()}
                expected.update({"ICOP": b"keep me", "ISFT": riff_info(read(TAGGED["wav"]))["ISFT"]})
                data = read(clip)
                self.assertEqual(riff_info(data), expected)
                probed = ffprobe_tags(clip)
                self.assertEqual((probed.get("ARTIST"), probed.get("TRACK"), probed.get("COPYRIGHT")),
                                 (vorbis["ARTIST"], str(number), "keep me"))
                # --no-tags copies the image's list as every WAVE clip does.
                self.assertEqual(riff_info(read(bare))["INAM"], b"Whole Album")
                audio = [body for chunk_id, body in riff_chunks(data) if chunk_id == b"data"]
                bare_audio = [body for chunk_id, body in riff_chunks(read(bare))
                              if chunk_id == b"data"]
                self.assertEqual(audio, bare_audio)
                self.assertEqual(len(audio), 1)
        self.assertIn("[INFO] --- INAM=\u00dcberture \u2013 Caf\u00e9\n", out_text)

    def test_realaudio_tracks_get_title_and_author_from_the_sheet(self):
        if "ra" not in TAGGED:
            self.skipTest("no RealAudio generator")
        clips, out_text = self.cut_tag_sheet("ra")
        untagged, _ = self.cut_tag_sheet("ra", "--no-tags")
        for number, (clip, bare) in enumerate(zip(clips, untagged), 1):
            with self.subTest(track=number):
                vorbis = sheet_tags(number)
                title = vorbis.get("TITLE", "")  # the image's title is no track's
                texts = ra3_texts(read(clip))
                self.assertEqual(texts[0], ra_text_bytes(title))
                self.assertEqual(texts[1], ra_text_bytes(vorbis["ARTIST"]))
                self.assertEqual(ra3_texts(read(bare))[:2], [b"Long", b""])
                # ffmpeg takes the texts for UTF-8: the ones that are not in
                # the ANSI code page read back as the sheet has them.
                probed = ffprobe_tags(clip)
                self.assertEqual(probed.get("AUTHOR"), vorbis["ARTIST"])
                if number == 2:
                    self.assertEqual(probed.get("TITLE"), title)
                self.assertEqual(ra3_audio(read(clip)), ra3_audio(read(bare)))
                self.assertEqual(run(["ffmpeg", "-v", "error", "-i", clip, "-f", "null", "-"])
                                 .stderr, b"")
        self.assertIn("[.RA3] --- title=\u00dcberture \u2013 Caf\u00e9\n", out_text)

    def test_mp3_tracks_are_tagged_from_the_sheet(self):
        cover = hashlib.sha1(read(TAGGED["cover"])).hexdigest()
        encoder = mutagen_id3(TAGGED["mp3"])["TSSE"]
        self.check_id3_tracks("mp3", "2.3", {"APIC:": cover, "TXXX:MYFIELD": "keep me",
                                             "TSSE": encoder}, True, ape=True)

    def test_adts_tracks_get_a_new_id3v2_tag_from_the_sheet(self):
        self.check_id3_tracks("aac", "2.4", {}, False)


TAGGED = {}


def main():
    global SHORT, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--short", action="store_true")
    parser.add_argument("--runner")
    parser.add_argument("--ra-generator")
    parser.add_argument("trimlet")
    args = parser.parse_args()
    SHORT = args.short
    RUNNER.extend([args.runner] if args.runner else [])
    TRIMLET.extend(RUNNER + [args.trimlet])
    for name in ("sox", "lame", "ffmpeg", "flac"):
        if shutil.which(name) is None:
            print("e2e: %s is missing; install the media tools" % name, file=sys.stderr)
            return 1
    WORK = tempfile.mkdtemp(prefix="trimlet-many-")
    try:
        MEDIA.update(make_media(WORK, args.ra_generator))
        if not SHORT:
            TAGGED.update(make_tagged_media(WORK))
            if "ra" in MEDIA:
                TAGGED["ra"] = MEDIA["ra"]
        loader = unittest.TestLoader()
        suite = unittest.TestSuite()
        if SHORT:
            suite.addTest(ManyClips("test_cue_mp3"))
            suite.addTest(ManyClips("test_several_sources_with_a_bad_one_between"))
        else:
            suite.addTests(loader.loadTestsFromTestCase(ManyClips))
            suite.addTest(ManyClipsPerFormat("test_every"))
            suite.addTest(ManyClipsPerFormat("test_slices_and_cue"))
            suite.addTest(ManyClipsPerFormat(
                "test_flac_cue_split_equals_a_split_that_decodes_everything"))
            for name in sorted(vars(ManyClipsTagged)):
                if name.startswith("test_"):
                    suite.addTest(ManyClipsTagged(name))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() else 1
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
