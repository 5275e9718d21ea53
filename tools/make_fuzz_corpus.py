#!/usr/bin/env python3
"""Makes the seed inputs of the fuzz targets in tests/fuzz/corpus/TARGET/.

    tools/make_fuzz_corpus.py MAKE_REAL_AUDIO

Every seed is made here: short tones from sox, encoded with the Debian
encoders (lame, flac, ffmpeg's AAC), RealAudio from our generator
(tools/real_audio, its path the argument), tags and cue sheets written byte
by byte below. Sources are cut short so that each seed stays a few KiB. The
job targets' seeds begin with the option bytes of tests/fuzz/fuzz_job.h.
Seeds found by fuzzing (regression inputs) are added by hand and not made
again here; this script replaces only the files it makes (seed-*).
"""
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")
SEED_BYTES = 6144  # the most a source seed keeps of an encoder's output


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def save(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def job_options(flags, start_ms, length_ms, buffer_step=0):
    """The six option bytes of fuzz_job.h."""
    return struct.pack("<BHHB", flags, start_ms, length_ms, buffer_step)


# (name, option bytes): tags or not, whole frames or sample-exact, a slice
# inside the tone, from its start, or to its end, a cue track with tags of
# its own.
OPTION_SETS = [
    ("tags-exact", job_options(0x01, 20, 60)),
    ("whole-frames", job_options(0x02, 30, 40, 1)),
    ("to-end-md5", job_options(0x05, 10, 0, 4)),
    ("cue-track", job_options(0x09, 0, 50, 2)),
]


def tone(work, name, rate, channels, bits, seconds):
    path = os.path.join(work, name)
    run("sox", "-n", "-r", str(rate), "-c", str(channels), "-b", str(bits), path,
        "synth", str(seconds), "sine", "440", "sine", "660", "gain", "-3")
    return path


def save_job_seeds(target, name, source):
    for option_name, options in OPTION_SETS:
        save(target, f"{name}-{option_name}", options + source[:SEED_BYTES])


def make_wave(work):
    save_job_seeds("job_wave", "mono16", read(tone(work, "m.wav", 8000, 1, 16, 0.2)))
    save_job_seeds("job_wave", "stereo8", read(tone(work, "s.wav", 8000, 2, 8, 0.2)))
    # WAVE_FORMAT_EXTENSIBLE, as sox writes it for 24 bits.
    save_job_seeds("job_wave", "ext24", read(tone(work, "e.wav", 8000, 1, 24, 0.1)))
    make_wave_mpeg(work)


def make_wave_mpeg(work):
    """MPEG audio frames in WAVE (format tags 0x55 and 0x50), as ffmpeg writes them."""
    wav = tone(work, "wm.wav", 8000, 1, 16, 0.5)
    for name, codec in [("mp3", ["libmp3lame", "-b:a", "8k"]), ("mp2", ["mp2", "-b:a", "32k"])]:
        out = os.path.join(work, f"wave-{name}.wav")
        run("ffmpeg", "-v", "quiet", "-y", "-i", wav, "-c:a", *codec, out)
        save_job_seeds("job_wave", f"{name}-frames", read(out))


def make_mpeg(work):
    wav = tone(work, "mp.wav", 8000, 1, 16, 0.5)
    out = os.path.join(work, "t.mp3")
    run("lame", "--quiet", "-b", "8", "--tt", "Seed", "--ta", "Trimlet", "--add-id3v2", wav, out)
    save_job_seeds("job_mpeg", "lame-id3", read(out))
    run("lame", "--quiet", "-V", "9", "-t", wav, out)  # VBR, no LAME tag frame
    save_job_seeds("job_mpeg", "vbr-no-tag", read(out))
    run("lame", "--quiet", "--freeformat", "-b", "16", wav, out)  # bit-rate index 0
    save_job_seeds("job_mpeg", "free-format", read(out))
    run("ffmpeg", "-v", "quiet", "-y", "-i", wav, "-c:a", "mp2", "-b:a", "32k", out + ".mp2")
    save_job_seeds("job_mpeg", "layer2", read(out + ".mp2"))


def make_adts(work):
    out = os.path.join(work, "t.aac")
    run("ffmpeg", "-v", "quiet", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000",
        "-t", "0.5", "-c:a", "aac", "-b:a", "12k", "-f", "adts", out)
    save_job_seeds("job_adts", "lc", read(out))


def make_flac(work):
    out = os.path.join(work, "t.flac")
    wav = tone(work, "f.wav", 8000, 2, 16, 0.3)
    run("flac", "-s", "-f", "--blocksize=576", "-S", "1", "-o", out, wav)
    flac = read(out)
    save_job_seeds("job_flac", "stereo16", flac)
    wav = tone(work, "f1.wav", 8000, 1, 8, 0.3)
    run("flac", "-s", "-f", "--blocksize=192", "--no-padding", "-o", out, wav)
    save_job_seeds("job_flac", "mono8", read(out))
    return flac


def first_flac_frame(flac):
    """The first frame of a stream: after "fLaC" and its metadata blocks."""
    at = 4
    while True:
        last, length = flac[at] & 0x80, int.from_bytes(flac[at + 1:at + 4], "big")
        at += 4 + length
        if last:
            return flac[at:]


def make_flac_frames(work):
    # Stream defaults as flac_frame_fuzz.cpp reads them: 8000 Hz, 16 bits.
    stream = struct.pack("<HB", 800, 12)
    for name, channels, bits in [("stereo16", 2, 16), ("mono24", 1, 24), ("quad8", 4, 8)]:
        wav = tone(work, f"ff-{name}.wav", 8000, channels, bits, 0.1)
        out = os.path.join(work, f"ff-{name}.flac")
        run("flac", "-s", "-f", "--blocksize=256", "--no-padding", "-o", out, wav)
        save("flac_frame", name, stream + first_flac_frame(read(out))[:SEED_BYTES])
    # An LPC frame (flac's -8 tries it) and a VERBATIM one (noise).
    wav = os.path.join(work, "noise.wav")
    run("sox", "-n", "-r", "8000", "-c", "1", "-b", "16", wav, "synth", "0.05", "whitenoise")
    out = os.path.join(work, "noise.flac")
    run("flac", "-s", "-f", "-8", "--blocksize=192", "--no-padding", "-o", out, wav)
    save("flac_frame", "noise", stream + first_flac_frame(read(out)))


def make_realaudio(work, generator):
    for name, args in [("v3", ["v3", "--blocks", "6", "--title", "T"]),
                       ("v4-footer", ["v4", "--blocks", "4", "--footer", "--author", "A"]),
                       ("v4-sipr", ["v4", "--codec", "sipr", "--blocks", "3"])]:
        out = os.path.join(work, name + ".ra")
        run(generator, *args, out)
        save_job_seeds("job_realaudio", name, read(out))


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def id3v2_frame(version, frame_id, body, flags=b"\0\0"):
    if version == 2:
        return frame_id + len(body).to_bytes(3, "big") + body
    size = synchsafe(len(body)) if version == 4 else len(body).to_bytes(4, "big")
    return frame_id + size + flags + body


def id3v2_tag(version, frames, padding=16, flags=0, extended=b""):
    body = extended + b"".join(frames) + bytes(padding)
    return b"ID3" + bytes([version, 0, flags]) + synchsafe(len(body)) + body


def make_id3v2():
    v2 = id3v2_tag(2, [id3v2_frame(2, b"TT2", b"\0Title"), id3v2_frame(2, b"TP1", b"\0Artist")])
    v3 = id3v2_tag(3, [id3v2_frame(3, b"TIT2", b"\x01\xff\xfeT\0i\0"),
                       id3v2_frame(3, b"COMM", b"\0eng\0comment")])
    v4 = id3v2_tag(4, [id3v2_frame(4, b"TIT2", b"\x03Title \xc3\xa9"),
                       id3v2_frame(4, b"TXXX", b"\x03key\0value")])
    extended = synchsafe(6) + b"\x01\x00"  # 2.4 extended header, no flags set
    v4_ext = id3v2_tag(4, [id3v2_frame(4, b"TALB", b"\0Album")], flags=0x40, extended=extended)
    footer = b"3DI\x04\x00\x10" + synchsafe(len(v4) - 10)
    v4_footer = v4[:5] + b"\x10" + v4[6:] + footer
    # Frames of other layouts, and the format flags: a group, a data length,
    # unsynchronisation.
    v4_layouts = id3v2_tag(4, [
        id3v2_frame(4, b"PRIV", b"owner\0\x01\x02"),
        id3v2_frame(4, b"APIC", b"\0image/png\0\x03cover\0\x89PNG"),
        id3v2_frame(4, b"USLT", b"\x01eng\xff\xfe\0\0\xff\xfeL\0a\0"),
        id3v2_frame(4, b"GEOB", b"\x03text/plain\0a.txt\0notes\0data"),
        id3v2_frame(4, b"TIT2", b"\x07" + synchsafe(4) + b"\0A\0B", flags=b"\0\x41"),
        id3v2_frame(4, b"TPE1", b"\x01\xff\x00\xfeA\0", flags=b"\0\x02"),
    ])
    # A 2.3 tag unsynchronised as a whole: a $00 after each $FF before a
    # byte of $E0 or more or a $00.
    v3_frames = (id3v2_frame(3, b"APIC", b"\0image/jpeg\0\x03\0" + b"\xff\xd8\xff\xe1\xff\0" * 4) +
                 id3v2_frame(3, b"TPE1", b"\0Band"))
    unsynchronised = bytearray()
    for i, byte in enumerate(v3_frames):
        unsynchronised.append(byte)
        following = v3_frames[i + 1] if i + 1 < len(v3_frames) else 0
        if byte == 0xFF and (following >= 0xE0 or following == 0):
            unsynchronised.append(0)
    v3_unsync = id3v2_tag(3, [bytes(unsynchronised)], flags=0x80)
    for name, tag in [("v22", v2), ("v23", v3), ("v24", v4), ("v24-extended", v4_ext),
                      ("v24-footer", v4_footer), ("v24-layouts", v4_layouts),
                      ("v23-unsynchronised", v3_unsync)]:
        save("id3v2", name, tag + b"\xff\xfb\x10\xc4" + bytes(60))


def id3v1(track=None):
    comment = b"comment".ljust(30, b"\0")
    if track is not None:
        comment = comment[:28] + b"\0" + bytes([track])
    return (b"TAG" + b"Title".ljust(30, b"\0") + b"Artist".ljust(30, b"\0") +
            b"Album".ljust(30, b"\0") + b"2001" + comment + b"\x0c")


def ape_block(size, count, flags):
    return b"APETAGEX" + struct.pack("<IIII", 2000, size, count, flags) + bytes(8)


def ape_item(key, value, flags=0):
    return struct.pack("<II", len(value), flags) + key + b"\0" + value


def ape_tag(items, with_header):
    body = b"".join(items)
    size = len(body) + 32
    header = ape_block(size, len(items), 0xA0000000) if with_header else b""
    return header + body + ape_block(size, len(items), 0x80000000 if with_header else 0)


def make_tags():
    audio = b"\xff\xfb\x10\xc4" + bytes(124)
    save("id3v1", "v10", audio + id3v1())
    save("id3v1", "v11-track", audio + id3v1(track=7))
    items = [ape_item(b"Title", b"Song"), ape_item(b"Artist", b"\xc3\xa9t\xc3\xa9"),
             ape_item(b"Cover", b"\x00\x01binary", flags=2)]
    save("ape", "end", audio + ape_tag(items, with_header=True))
    save("ape", "end-no-header", audio + ape_tag(items[:2], with_header=False))
    save("ape", "before-id3v1", audio + ape_tag(items, with_header=True) + id3v1())
    save("ape", "start", ape_tag(items, with_header=True) + audio)


def make_cue_sheets():
    sheet = ('REM GENRE Test\nPERFORMER "Band"\nTITLE "Disc"\nFILE "tone.wav" WAVE\n'
             '  TRACK 01 AUDIO\n    TITLE "One"\n    INDEX 01 00:00:00\n'
             '  TRACK 02 AUDIO\n    TITLE "Two"\n    PERFORMER "Other"\n'
             '    INDEX 00 00:01:00\n    INDEX 01 00:02:37\n')
    save("cue_sheet", "lf", sheet.encode())
    save("cue_sheet", "crlf-bom", b"\xef\xbb\xbf" + sheet.replace("\n", "\r\n").encode())
    save("cue_sheet", "utf16", b"\xff\xfe" + sheet.replace("One", "\u00c9t\u00e9").encode("utf-16-le"))
    save("cue_sheet", "cp1252", sheet.replace("Two", "Caf\u00e9").encode("cp1252"))
    save("cue_sheet", "unquoted-cr",
         "file tone.mp3 mp3\rtrack 1 audio\rindex 01 1:02:03\rtrack 3 audio\rindex 01 90:00:74\r"
         .encode())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as work:
        make_wave(work)
        make_mpeg(work)
        make_adts(work)
        make_flac(work)
        make_flac_frames(work)
        make_realaudio(work, sys.argv[1])
    make_id3v2()
    make_tags()
    make_cue_sheets()


if __name__ == "__main__":
    main()
