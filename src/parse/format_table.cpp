// The format table and the flag sets over its rows.
#include "parse/format_table.h"

#include <cstring>
#include <cwchar>

#include "core/alloc.h"

// Row order matters: lookups by id or by extension stop at the first row, and
// a FormatSet lists its ids in this order. Rows 13 to 16 have no display name.
const FormatTableRow kFormatTable[kFormatTableRows + 1] = {
    /*  0 */ {FORMAT_REAL_MEDIA, L"Real Media(RM)", L".rm;.rmvb;.ram;"},
    /*  1 */ {FORMAT_REALAUDIO, L"Real Audio(RA)", L".ra;.ra3;.ra4;"},
    /*  2 */ {FORMAT_ADTS_AAC, L"Advanced Audio Codec(AAC)", L".aac;"},
    /*  3 */ {FORMAT_MUSEPACK, L"Musepack Audio Codec(MPC)", L".mpc;"},
    /*  4 */ {FORMAT_RKAU, L"RK Audio(RKAU)", L".rka;.rk;.rkau;"},
    /*  5 */ {FORMAT_LOSSLESS_AUDIO, L"Apple Lossless Audio(LA)", L".la;"},
    /*  6 */ {FORMAT_TWINVQ, L"TwinVQ Music(VQF)", L".vqf;.vql;.vqe;"},
    /*  7 */ {FORMAT_CREATIVE_VOICE, L"Creative Voice(VOC)", L".voc;"},
    /*  8 */ {FORMAT_OPENMG, L"Sony OpenMG Audio(OMA)", L".oma;.aa3;"},
    /*  9 */ {FORMAT_LPAC, L"Lossless Predictive Audio Compression(LPAC)", L".pac;.lpac;"},
    /* 10 */ {FORMAT_MPEG_AUDIO, L"MPEG1 layer3(MP3)", L".mp3;.mp2;.mp1;"},
    /* 11 */ {FORMAT_FLASH_VIDEO, L"Flash Video(FLV)", L".flv;"},
    /* 12 */ {FORMAT_MONKEY_AUDIO, L"Monkey Audio(APE)", L".ape;.mac;"},
    /* 13 */ {FORMAT_AVI, nullptr, L".avi;"},
    /* 14 */ {FORMAT_ASF, nullptr, L".asf;.wma;.wmv;.asx;"},
    /* 15 */ {FORMAT_MATROSKA, nullptr, L".mkv;.mka;"},
    /* 16 */ {FORMAT_MIDI, nullptr, L".mid;.midi;.rmi;"},
    /* 17 */ {FORMAT_AC3, L"Dolby Digital AC-3 Audio(AC3)", L".ac3;.eac3;"},
    /* 18 */ {FORMAT_DTS, L"Digital Theather Systems(DTS)", L".dts;"},
    /* 19 */ {FORMAT_TTA, L"Tau True Audio(TTA)", L".tta;"},
    /* 20 */ {FORMAT_WAVPACK, L"WavPack Audio(WV)", L".wv;"},
    /* 21 */ {FORMAT_TAK, L"Tom's lossless Audio Kompressor(TAK)", L".tak;"},
    /* 22 */ {FORMAT_OPTIMFROG, L"OptimFROG Lossless Audio Compressor(OFR)", L".ofr;.ofs;.off;"},
    /* 23 */ {FORMAT_FLAC, L"Free Lossless Audio Codec(FLAC)", L".flac;"},
    /* 24 */ {FORMAT_AIFF, L"Audio Interchange File Format(AIFF)", L".aiff;.aif;.aifc;.afc;"},
    /* 25 */ {FORMAT_SUN_AUDIO, L"Sun Audio(AU)", L".au;.snd;"},
    /* 26 */ {FORMAT_AVR, L"Audio Visual Research Sound(AVR)", L".avr;"},
    /* 27 */ {FORMAT_WAVE, L"Microsoft Waveform Audio(WAVE)", L".wav;.wave;"},
    /* 28 */ {FORMAT_SHORTEN, L"Shorten lossless Audio(SHN)", L".shn;"},
    /* 29 */ {FORMAT_KEXIS, L"Kexis lossless Audio(KXS)", L".kxs;"},
    /* 30 */ {FORMAT_BONK, L"Bonk lossless Audio(BONK)", L".bonk;"},
    /* 31 */ {FORMAT_SMACKER, L"Smacker Game Video(SMK)", L".smk;"},
    /* 32 */ {FORMAT_BINK, L"BINK Game Video(BIK)", L".bik;"},
    /* 33 */ {FORMAT_NONE, L"None(NONE)", L";"},
    /* end */ {FORMAT_END, nullptr, L""},
};

namespace {

// A list item is cut to this many characters before it is looked up.
constexpr size_t kMaxItemChars = 255;
constexpr wchar_t kAllItem[] = L"all;";

// The first row whose extension list contains the item, or -1.
int FindRowContaining(const wchar_t* item) {
  for (unsigned row = 0; row < kFormatTableRows; ++row) {
    if (std::wcsstr(kFormatTable[row].extension_list, item) != nullptr) return int(row);
  }
  return -1;
}

}  // namespace

const wchar_t* FormatDisplayName(FormatId id) {
  for (unsigned row = 0; row < kFormatTableRows; ++row) {
    if (kFormatTable[row].id == id) return kFormatTable[row].display_name;
  }
  return nullptr;
}

FormatSet::~FormatSet() { FreeZeroed(flags_); }

bool FormatSet::AddList(const wchar_t* list) { return ParseList(list, 1); }

bool FormatSet::RemoveList(const wchar_t* list) { return ParseList(list, 0); }

// Items are the texts up to and including each ";"; text after the last ";"
// is ignored. "all;" sets every row and ends the list; an item that no row
// contains ends it with false, keeping what earlier items set.
bool FormatSet::ParseList(const wchar_t* list, uint8_t value) {
  if (list == nullptr) return true;
  if (flags_ == nullptr) {
    flags_ = static_cast<uint8_t*>(AllocZeroed(kFlagBytes));
    if (flags_ == nullptr) return false;
  }
  const wchar_t* rest = list;
  while (const wchar_t* semicolon = std::wcschr(rest, L';')) {
    size_t length = size_t(semicolon - rest) + 1;
    if (length > kMaxItemChars) length = kMaxItemChars;
    wchar_t item[kMaxItemChars + 1];
    std::wmemcpy(item, rest, length);
    item[length] = L'\0';
    if (std::wcscmp(item, kAllItem) == 0) {
      std::memset(flags_, value, kFormatTableRows);
      return true;
    }
    int row = FindRowContaining(item);
    if (row < 0) return false;
    flags_[row] = value;
    rest = semicolon + 1;
  }
  return true;
}

unsigned FormatSet::Count() const {
  if (flags_ == nullptr) return 0;
  unsigned count = 0;
  for (unsigned row = 0; row < kFormatTableRows; ++row) count += flags_[row] != 0;
  return count;
}

FormatId FormatSet::NthId(unsigned k) const {
  if (flags_ == nullptr) return FORMAT_END;
  for (unsigned row = 0; row < kFormatTableRows; ++row) {
    if (flags_[row] == 0) continue;
    if (k == 0) return kFormatTable[row].id;
    --k;
  }
  return FORMAT_END;
}
