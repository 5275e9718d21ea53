// The fix templates: for each FormatId, the header fields a parser may
// record, as offset from the recording position / width / byte order.
// Formats without a parser keep their templates as data for the same engine.
#include "io/fix_list.h"

namespace {

constexpr uint32_t LE = FIX_LITTLE_ENDIAN;
constexpr uint32_t BE = 0;

// Ends every template.
#define FIX_END {kFixTemplateEnd, 0, 0, 0, L""}

// Columns: offset, value, width, byte order, name.
constexpr FixTemplateRow kEmpty[] = {FIX_END};

// RealAudio (1): the ".ra\xFD" header, versions 3 and 4.
constexpr FixTemplateRow kRealAudio[] = {
    {18, 0, 4, BE, L"data_size_v3"},
    {12, 0, 4, BE, L"data_size_v4"},
    {28, 0, 4, BE, L"audio_size_v4"},
    FIX_END,
};

// MPEG audio (2): the bytes of the clip's length header frame (Xing, Info,
// VBRI) that its patch changes, recorded 8 at a time at their own clip
// positions (a run that is no multiple of 8 ends with a piece that overlaps
// the one before it).
constexpr FixTemplateRow kMpegAudio[] = {
    {0, 0, 8, BE, L"header_frame"},
    FIX_END,
};

// RIFF-wrapped formats: the RIFF size at 4 of the RIFF header, the data
// chunk size at 4 of its chunk header.
constexpr FixTemplateRow kRiffWrapped[] = {
    {4, 0, 4, LE, L"riff_size"},
    {4, 0, 4, LE, L"data_size"},
    FIX_END,
};

constexpr FixTemplateRow kAiff[] = {
    {4, 0, 4, BE, L"aiff_size"},
    {10, 0, 4, BE, L"sample_frames"},
    {4, 0, 4, BE, L"ssnd_size"},
    FIX_END,
};

constexpr FixTemplateRow kSunAudio[] = {
    {8, 0, 4, BE, L"data_size"},
    FIX_END,
};

// WAVE (9): recorded at the RIFF header, the data chunk header and the fact
// chunk's body (whose first field is the sample count); for clips that may
// need 64-bit sizes, the RIFF id ("RIFF" or "RF64") and the ds64 chunk (its
// id, "ds64" or "JUNK", and its three sizes) at the chunk header; the bext
// chunk's TimeReference at the chunk's body.
constexpr FixTemplateRow kWave[] = {
    {4, 0, 4, LE, L"riff_size"},
    {4, 0, 4, LE, L"data_size"},
    {0, 0, 4, LE, L"total_sample"},
    {0, 0, 4, LE, L"riff_id"},
    {0, 0, 4, LE, L"ds64_id"},
    {8, 0, 8, LE, L"ds64_riff_size"},
    {16, 0, 8, LE, L"ds64_data_size"},
    {24, 0, 8, LE, L"ds64_sample_count"},
    {338, 0, 8, LE, L"time_reference"},
    FIX_END,
};

constexpr FixTemplateRow kMonkeyAudio[] = {
    {16, 0, 4, LE, L"index_size"},
    {24, 0, 4, LE, L"data_size"},
    {8, 0, 4, LE, L"final_block"},
    {12, 0, 4, LE, L"total_frame"},
    {0, 0, 4, LE, L"seek_table"},
    FIX_END,
};

constexpr FixTemplateRow kTta[] = {
    {14, 0, 4, LE, L"total_sample"},
    {18, 0, 4, LE, L"crc32_head"},
    {0, 0, 4, LE, L"crc32_seek"},
    {0, 0, 4, LE, L"seek_table"},
    FIX_END,
};

constexpr FixTemplateRow kWavPack[] = {
    {12, 0, 4, LE, L"total_sample"},
    {4, 0, 4, LE, L"riff_size"},
    {4, 0, 4, LE, L"data_size"},
    FIX_END,
};

constexpr FixTemplateRow kTak[] = {
    {0, 0, 8, LE, L"meta_header"},
    {4, 0, 4, LE, L"riff_size"},
    {4, 0, 4, LE, L"data_size"},
    FIX_END,
};

constexpr FixTemplateRow kOptimFrog[] = {
    {8, 0, 6, LE, L"total_sample"},
    {4, 0, 4, LE, L"riff_size"},
    {4, 0, 4, LE, L"data_size"},
    FIX_END,
};

// FLAC (18): recorded at the STREAMINFO block header; the low four bits of
// bits-per-sample - 1 and the 36-bit total samples share its bytes 17 to 21.
constexpr FixTemplateRow kFlac[] = {
    {17, 0, 5, BE, L"total_sample"},
    FIX_END,
};

constexpr FixTemplateRow kCreativeVoice[] = {
    {1, 0, 3, LE, L"data_size"},
    FIX_END,
};

constexpr FixTemplateRow kTwinVq[] = {
    {8, 0, 4, BE, L"dsiz_size"},
    FIX_END,
};

constexpr FixTemplateRow kRealMedia[] = {
    {14, 0, 4, BE, L"num_headers"},
    {36, 0, 4, BE, L"duration[MDPR]"},
    {30, 0, 4, BE, L"duration[PROP]"},
    {26, 0, 4, BE, L"num_packets_$"},
    {38, 0, 4, BE, L"index_offset"},
    {42, 0, 4, BE, L"data_offset"},
    {46, 0, 2, BE, L"num_streams"},
    {10, 0, 4, BE, L"num_packets"},
    {4, 0, 4, BE, L"size"},
    {14, 0, 4, BE, L"next_data_header"},
    {0, 0, 4, LE, L"index_section"},
    FIX_END,
};

constexpr FixTemplateRow kFlashVideo[] = {
    {4, 0, 1, LE, L"type_flags"},
    FIX_END,
};

constexpr FixTemplateRow kAvi[] = {
    {4, 0, 4, LE, L"riff_size"},
    {24, 0, 4, LE, L"frames[avih]"},
    {8, 0, 4, LE, L"frames[dmlh]"},
    {0, 0, 4, LE, L"std_indx"},
    {0, 0, 4, LE, L"old_idx1"},
    {4, 4, 4, LE, L"movi_size"},  // NOTE: the one row with a preset value
    FIX_END,
};

constexpr FixTemplateRow kAsf[] = {
    {40, 0, 4, LE, L"file_size"},
    {56, 0, 4, LE, L"num_packets_$"},
    {64, 0, 4, LE, L"play_dur"},
    {72, 0, 4, LE, L"send_dur"},
    {16, 0, 4, LE, L"size"},
    {40, 0, 4, LE, L"num_packets"},
    {0, 0, 4, LE, L"simple_index"},
    FIX_END,
};

constexpr FixTemplateRow kSmacker[] = {
    {12, 0, 4, LE, L"frames"},
    FIX_END,
};

constexpr FixTemplateRow kBink[] = {
    {4, 0, 4, LE, L"file_size"},
    {8, 0, 4, LE, L"frames"},
    {16, 0, 4, LE, L"frames2"},
    FIX_END,
};

constexpr FixTemplateRow kMidi[] = {
    {4, 0, 4, LE, L"file_size"},
    {16, 0, 4, LE, L"midi_len"},
    {10, 0, 2, BE, L"tracks"},
    {4, 0, 4, BE, L"size"},
    FIX_END,
};

#undef FIX_END

struct FixTemplateTableRow {
  uint32_t format_id;
  const FixTemplateRow* rows;
};

constexpr uint32_t kFixTableEnd = 0xFFFFFFFF;

// One row per FormatId 0 to 39; 16, 17 and 31 have none.
constexpr FixTemplateTableRow kFixTemplateTable[] = {
    {0, kEmpty},          {1, kRealAudio},      {2, kMpegAudio},     {3, kEmpty},
    {4, kRiffWrapped},    {5, kRiffWrapped},    {6, kEmpty},         {7, kAiff},
    {8, kSunAudio},       {9, kWave},           {10, kMonkeyAudio},  {11, kTta},
    {12, kWavPack},       {13, kEmpty},         {14, kTak},          {15, kOptimFrog},
    {18, kFlac},          {19, kEmpty},         {20, kEmpty},        {21, kEmpty},
    {22, kCreativeVoice}, {23, kTwinVq},        {24, kEmpty},        {25, kEmpty},
    {26, kRealMedia},     {27, kEmpty},         {28, kFlashVideo},   {29, kAvi},
    {30, kAsf},           {32, kEmpty},         {33, kSmacker},      {34, kBink},
    {35, kMidi},          {36, kEmpty},         {37, kEmpty},        {38, kEmpty},
    {39, kEmpty},         {kFixTableEnd, nullptr},
};

}  // namespace

const FixTemplateRow* FindFixTemplate(uint32_t format_id) {
  for (const FixTemplateTableRow* row = kFixTemplateTable; row->format_id != kFixTableEnd; ++row)
    if (row->format_id == format_id) return row->rows;
  return nullptr;
}
