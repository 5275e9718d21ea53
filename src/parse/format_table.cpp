// The format table and the flag sets over its rows.
#include "parse/format_table.h"

#include <cstring>
#include <cwchar>

#include "core/alloc.h"

// Row order matters: lookups by id or by extension stop at the first row, and
// a FormatSet lists its ids in this order. Ids 24 and 6 appear twice with the
// same texts; rows 13 to 16 have no display name.
const FormatTableRow kFormatTable[kFormatTableRows + 1] = {
    /*  0 */ {26, L"Real Media(RM)", L".rm;.rmvb;.ram;"},
    /*  1 */ {FORMAT_REALAUDIO, L"Real Audio(RA)", L".ra;.ra3;.ra4;"},
    /*  2 */ {FORMAT_ADTS_AAC, L"Advanced Audio Codec(AAC)", L".aac;"},
    /*  3 */ {6, L"Musepack Audio Codec(MPC)", L".mpc;"},
    /*  4 */ {21, L"RK Audio(RKAU)", L".rka;.rk;.rkau;"},
    /*  5 */ {20, L"Apple Lossless Audio(LA)", L".la;"},
    /*  6 */ {23, L"TwinVQ Music(VQF)", L".vqf;.vql;.vqe;"},
    /*  7 */ {22, L"Creative Voice(VOC)", L".voc;"},
    /*  8 */ {24, L"Sony OpenMG Audio(OMA)", L".oma;.aa3;"},
    /*  9 */ {19, L"Lossless Predictive Audio Compression(LPAC)", L".pac;.lpac;"},
    /* 10 */ {FORMAT_MPEG_AUDIO, L"MPEG1 layer3(MP3)", L".mp3;.mp2;.mp1;"},
    /* 11 */ {28, L"Flash Video(FLV)", L".flv;"},
    /* 12 */ {10, L"Monkey Audio(APE)", L".ape;.mac;"},
    /* 13 */ {29, nullptr, L".avi;"},
    /* 14 */ {30, nullptr, L".asf;.wma;.wmv;.asx;"},
    /* 15 */ {32, nullptr, L".mkv;.mka;"},
    /* 16 */ {35, nullptr, L".mid;.midi;.rmi;"},
    /* 17 */ {4, L"Dolby Digital AC-3 Audio(AC3)", L".ac3;.eac3;"},
    /* 18 */ {24, L"Sony OpenMG Audio(OMA)", L".oma;.aa3;"},
    /* 19 */ {5, L"Digital Theather Systems(DTS)", L".dts;"},
    /* 20 */ {11, L"Tau True Audio(TTA)", L".tta;"},
    /* 21 */ {6, L"Musepack Audio Codec(MPC)", L".mpc;"},
    /* 22 */ {12, L"WavPack Audio(WV)", L".wv;"},
    /* 23 */ {14, L"Tom's lossless Audio Kompressor(TAK)", L".tak;"},
    /* 24 */ {15, L"OptimFROG Lossless Audio Compressor(OFR)", L".ofr;.ofs;.off;"},
    /* 25 */ {FORMAT_FLAC, L"Free Lossless Audio Codec(FLAC)", L".flac;"},
    /* 26 */ {7, L"Audio Interchange File Format(AIFF)", L".aiff;.aif;.aifc;.afc;"},
    /* 27 */ {8, L"Sun Audio(AU)", L".au;.snd;"},
    /* 28 */ {25, L"Audio Visual Research Sound(AVR)", L".avr;"},
    /* 29 */ {FORMAT_WAVE, L"Microsoft Waveform Audio(WAVE)", L".wav;.wave;"},
    /* 30 */ {13, L"Shorten lossless Audio(SHN)", L".shn;"},
    /* 31 */ {16, L"Kexis lossless Audio(KXS)", L".kxs;"},
    /* 32 */ {17, L"Bonk lossless Audio(BONK)", L".bonk;"},
    /* 33 */ {33, L"Smacker Game Video(SMK)", L".smk;"},
    /* 34 */ {34, L"BINK Game Video(BIK)", L".bik;"},
    /* 35 */ {FORMAT_NONE, L"None(NONE)", L";"},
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
