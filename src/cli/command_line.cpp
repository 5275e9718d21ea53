/*
 * Parses trimlet's argument words into CliOptions and validates them. Each word is either a SOURCE
 * or an option found in the kOptions table; its value, inline after "=" or taken from the next
 * word, is applied by ApplyOption under the option's long name. CheckCombination then refuses
 * conflicting options, chooses the run's form, and reads the cue sheet into slices. Times
 * everywhere go through ParseTime into TimeSlice ticks, with any fraction of a second rounded to
 * the nearest tick.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cwchar>

#include "cli/cue_sheet.h"
#include "core/exact_math.h"
#include "job/time_slice.h"
#include "platform/path.h"

namespace {

constexpr uint64_t kTicksPerSecond = TimeSlice::kTicksPerSecond;
constexpr uint64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr uint64_t kTicksPerHour = 60 * kTicksPerMinute;
// The largest time that a 32-bit millisecond count holds; ParseTime refuses anything above it.
constexpr uint64_t kMaxTicks = TimeSlice::TicksOfMs(0xFFFFFFFFu);
// Fraction digits past these are left out: they are far below a tick.
constexpr size_t kFractionDigitsMax = 18;

// With at most 18 digits the value stays below 10^18 and cannot wrap a 64-bit integer; an empty
// text is refused.
bool ParseDigits(const std::wstring& text, size_t max_digits, uint64_t* value) {
  if (text.empty() || text.size() > max_digits) return false;
  uint64_t v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    v = v * 10 + uint64_t(c - L'0');
  }
  *value = v;
  return true;
}

// The fraction of a second that the digits after the dot give, in ticks,
// rounded to the nearest: digits / 10^n s ("5" and "500" are half a
// second).
bool ParseFraction(const std::wstring& text, uint64_t* ticks) {
  if (text.empty()) return false;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  // Only the first 18 digits are kept, so the scale of at most 10^18 and twice the digits both fit
  // in 64 bits.
  const std::wstring kept = text.substr(0, std::min(text.size(), kFractionDigitsMax));
  uint64_t digits = 0;
  if (!ParseDigits(kept, kFractionDigitsMax, &digits)) return false;
  uint64_t scale = 1;
  for (size_t i = 0; i < kept.size(); ++i) scale *= 10;
  // round(digits x T / scale) = floor((floor(2 x digits x T / scale) + 1) / 2)
  *ticks = (exact::MultiplyDivide(2 * digits, kTicksPerSecond, scale) + 1) / 2;
  return true;
}

// Always gives at least one part: "" gives one empty part, and "1::2" gives an empty middle part
// that ParseDigits later refuses.
std::vector<std::wstring> SplitColons(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t begin = 0;
  for (;;) {
    size_t colon = text.find(L':', begin);
    parts.push_back(text.substr(begin, colon - begin));
    if (colon == std::wstring::npos) return parts;
    begin = colon + 1;
  }
}

// Ten digits can reach 9999999999, so the explicit check against the 32-bit maximum is what
// refuses the values between.
bool ParseNumber(const std::wstring& text, uint32_t* value) {
  uint64_t v = 0;
  if (!ParseDigits(text, 10, &v) || v > 0xFFFFFFFFu) return false;
  *value = uint32_t(v);
  return true;
}

struct OptionRule {
  const wchar_t* long_name;
  const wchar_t* short_name;
  bool takes_value;
};

// FindOption scans this table in order; takes_value decides whether ParseCommandLine expects a
// value, either after "=" or as the next word.
const OptionRule kOptions[] = {
    {L"--from", nullptr, true},       {L"--to", nullptr, true},
    {L"--dir", nullptr, true},        {L"--name", nullptr, true},
    {L"--output", L"-o", true},       {L"--no-tags", nullptr, false},
    {L"--frames", nullptr, false},
    {L"--md5", nullptr, false},
    {L"--max-pts", nullptr, true},    {L"--include", nullptr, true},
    {L"--exclude", nullptr, true},    {L"--buffer-size", nullptr, true},
    {L"--quiet", L"-q", false},       {L"--help", L"-h", false},
    {L"--version", nullptr, false},   {L"--slice", nullptr, true},
    {L"--every", nullptr, true},      {L"--cue", nullptr, true},
};

// The caller goes on with the entry's long name, so a short name such as "-o" reaches ApplyOption
// as "--output".
const OptionRule* FindOption(const std::wstring& word) {
  for (const OptionRule& option : kOptions) {
    if (word == option.long_name || (option.short_name && word == option.short_name)) return &option;
  }
  return nullptr;
}

// Applies one option with its value; false with a reason on a bad value.
bool ApplyOption(const std::wstring& name, const std::wstring& value, CliOptions* o,
                 std::wstring* error) {
  // Shared by every option that takes a TIME, so each refusal names the option and the accepted
  // form.
  auto time_value = [&](uint64_t* ticks) {
    if (ParseTime(value, ticks)) return true;
    *error = L"invalid time for " + name + L": '" + value +
             L"' (expected [[HH:]MM:]SS[.fraction])";
    return false;
  };
  if (name == L"--from") {
    // has_slice records that --from or --to was given, which ChooseForm refuses next to --slice,
    // --every or --cue.
    o->has_slice = true;
    return time_value(&o->from_ticks);
  }
  if (name == L"--to") {
    o->has_slice = true;
    return time_value(&o->to_ticks);
  }
  if (name == L"--max-pts") {
    o->has_max_pts = true;
    uint64_t ticks = 0;
    if (!time_value(&ticks)) return false;
    o->max_pts_ms = uint32_t(TimeSlice::MsOf(ticks));
    return true;
  }
  if (name == L"--slice") {
    // Each --slice adds one slice, kept in the order given on the command line.
    o->slices.push_back(ClipSlice());
    if (ParseSliceText(value, &o->slices.back())) return true;
    *error = L"invalid slice for --slice: '" + value +
             L"' (expected FROM-TO, two TIMEs, FROM below TO)";
    return false;
  }
  if (name == L"--every") {
    // Zero is refused because every_ticks above 0 is how ChooseForm detects --every, and
    // EveryPiece gives no pieces for a zero duration.
    if (ParseTime(value, &o->every_ticks) && o->every_ticks > 0) return true;
    *error = L"invalid duration for --every: '" + value + L"' (expected a TIME above 0)";
    return false;
  }
  if (name == L"--buffer-size") {
    o->has_buffer_size = true;
    if (ParseNumber(value, &o->buffer_size)) return true;
    *error = L"invalid byte count for --buffer-size: '" + value + L"'";
    return false;
  }
  // For the string options a repeated option keeps its last value.
  if (name == L"--dir") o->has_dir = true, o->dir = value;
  else if (name == L"--name") o->has_name = true, o->name = value;
  else if (name == L"--output") o->has_output = true, o->output = value;
  else if (name == L"--include") o->has_include = true, o->include_list = value;
  else if (name == L"--exclude") o->has_exclude = true, o->exclude_list = value;
  else if (name == L"--cue") o->cue_path = value;
  else if (name == L"--no-tags") o->no_tags = true;
  else if (name == L"--frames") o->whole_frames = true;
  else if (name == L"--md5") o->flac_md5 = true;
  else if (name == L"--quiet") o->quiet = true;
  return true;
}

// Which of --slice, --every and --cue were given (none: the one-clip form);
// two of them are a usage error.
bool ChooseForm(CliOptions* o, std::wstring* error) {
  // Each form counts once, whatever its repeats: three --slice words still count as one.
  const int forms = int(!o->slices.empty()) + int(o->every_ticks > 0) + int(!o->cue_path.empty());
  if (forms > 1) {
    *error = L"--slice, --every and --cue cannot be combined";
    return false;
  }
  if (forms == 1 && o->has_slice) {
    *error = L"--from and --to cannot be combined with --slice, --every or --cue";
    return false;
  }
  // The check above leaves at most one of these true; when none is given, form is left as it is.
  if (!o->slices.empty()) o->form = ClipForm::SLICES;
  if (o->every_ticks > 0) o->form = ClipForm::EVERY;
  if (!o->cue_path.empty()) o->form = ClipForm::CUE;
  return true;
}

// The tracks of the cue sheet become the run's slices.
bool ReadCue(CliOptions* o, std::wstring* error) {
  CueSheet sheet;
  CueError failure;
  // A failure line of 0 means the sheet as a whole could not be read; any other value names the
  // line at fault.
  if (!LoadCueSheet(o->cue_path, &sheet, &failure)) {
    *error = failure.line == 0
                 ? L"cannot read the cue sheet '" + o->cue_path + L"': " + failure.reason
                 : L"cue sheet '" + o->cue_path + L"', line " + std::to_wstring(failure.line) +
                       L": " + failure.reason;
    return false;
  }
  o->slices = CueSlices(sheet);
  // Kept so that CueFileWarning can compare the sheet's FILE name with each SOURCE.
  o->cue_file = sheet.file;
  return true;
}

bool CheckCombination(CliOptions* o, std::wstring* error) {
  if (o->sources.empty()) {
    *error = L"no SOURCE given";
    return false;
  }
  // The first SOURCE also fills the single source field.
  o->source = o->sources.front();
  if (o->has_output && (o->has_dir || o->has_name)) {
    *error = L"--output cannot be combined with --dir or --name";
    return false;
  }
  // A name with a folder in it would put the clip outside --dir.
  if (o->has_name && !platform::IsPlainFileName(o->name)) {
    *error = L"--name is a file name, not a path: '" + o->name + L"' (use -o for a path)";
    return false;
  }
  if (o->from_ticks >= o->to_ticks) {
    *error = L"--from must be below --to";
    return false;
  }
  if (!ChooseForm(o, error)) return false;
  // The sheet is read only after the form is chosen, so its tracks are already in slices when
  // GivesSeveralClips counts them.
  if (o->form == ClipForm::CUE && !ReadCue(o, error)) return false;
  // One clip path or name for several clips: each would overwrite the last.
  if ((o->has_output || o->has_name) && GivesSeveralClips(*o)) {
    *error = std::wstring(o->has_output ? L"--output" : L"--name") +
             L" names one clip, but this run gives several (use --dir)";
    return false;
  }
  return true;
}

}  // namespace

bool ParseTime(const std::wstring& text, uint64_t* ticks) {
  std::wstring whole = text;
  uint64_t fraction = 0;
  size_t dot = text.find(L'.');
  // Only the first dot splits; a second dot lands in the fraction and fails its digit check.
  if (dot != std::wstring::npos) {
    if (!ParseFraction(text.substr(dot + 1), &fraction)) return false;
    whole = text.substr(0, dot);
  }
  std::vector<std::wstring> parts = SplitColons(whole);
  if (parts.size() > 3) return false;
  uint64_t values[3] = {};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!ParseDigits(parts[i], 10, &values[i])) return false;
    // Every field after the first is a minute or second count.
    if (i > 0 && values[i] >= 60) return false;
  }
  uint64_t total = 0;
  // The first field has at most ten digits: below 2^34, so the products
  // stay far below 2^64.
  if (parts.size() == 3) {
    total = values[0] * kTicksPerHour + values[1] * kTicksPerMinute + values[2] * kTicksPerSecond;
  }
  if (parts.size() == 2) total = values[0] * kTicksPerMinute + values[1] * kTicksPerSecond;
  if (parts.size() == 1) total = values[0] * kTicksPerSecond;
  total += fraction;
  if (total > kMaxTicks) return false;
  *ticks = total;
  return true;
}

// Builds the options in a local and copies them out only on RUN, so *options is left untouched on
// help, version or any error.
CliAction ParseCommandLine(const std::vector<std::wstring>& arguments, CliOptions* options,
                           std::wstring* error) {
  CliOptions o;
  bool options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::wstring word = arguments[i];
    // Empty words and a lone "-" are sources too, as is every word after "--".
    if (options_ended || word.empty() || word[0] != L'-' || word == L"-") {
      o.sources.push_back(word);
      continue;
    }
    if (word == L"--") {
      options_ended = true;
      continue;
    }
    std::wstring value;
    bool inline_value = false;
    size_t equals = word.find(L'=');
    // Only long options take "=": "-o=x" is looked up whole and refused as unknown.
    if (word.compare(0, 2, L"--") == 0 && equals != std::wstring::npos) {
      value = word.substr(equals + 1);
      word = word.substr(0, equals);
      inline_value = true;
    }
    const OptionRule* option = FindOption(word);
    if (!option) {
      *error = L"unknown option '" + word + L"'";
      return CliAction::USAGE_ERROR;
    }
    std::wstring name = option->long_name;
    // Help and version return at once: words after them are not checked, while an error in an
    // earlier word has already returned.
    if (name == L"--help") return CliAction::HELP;
    if (name == L"--version") return CliAction::VERSION;
    if (option->takes_value && !inline_value) {
      if (i + 1 >= arguments.size()) {
        *error = L"option " + name + L" needs a value";
        return CliAction::USAGE_ERROR;
      }
      // The next word is taken as the value even when it starts with "-": "--from -5" gives "-5",
      // which ParseTime then refuses.
      value = arguments[++i];
    } else if (!option->takes_value && inline_value) {
      *error = L"option " + name + L" takes no value";
      return CliAction::USAGE_ERROR;
    }
    if (!ApplyOption(name, value, &o, error)) return CliAction::USAGE_ERROR;
  }
  if (!CheckCombination(&o, error)) return CliAction::USAGE_ERROR;
  *options = o;
  return CliAction::RUN;
}

// One source with a single --slice or a one-track cue sheet gives one clip, while --every always
// counts as several.
bool GivesSeveralClips(const CliOptions& options) {
  return options.sources.size() > 1 || options.slices.size() > 1 ||
         options.form == ClipForm::EVERY;
}

// A fixed text; its defaults and ranges are only stated here, not checked.
const wchar_t* UsageText() {
  return L"Usage: trimlet [OPTIONS] SOURCE...\n"
         L"Cut the slice [--from, --to) out of each SOURCE without re-encoding it, or\n"
         L"several clips in one run (--slice, --every, --cue).\n"
         L"Formats: WAVE, MPEG audio (MP1/MP2/MP3), ADTS AAC, FLAC, RealAudio 3/4.\n"
         L"\n"
         L"  --from TIME          slice start (default 0)\n"
         L"  --to TIME            slice end (default 16:00:00.000)\n"
         L"  --slice FROM-TO      one clip of the slice [FROM, TO); repeat for more clips\n"
         L"  --every DURATION     consecutive clips of DURATION over the whole source\n"
         L"                       (the last one shorter)\n"
         L"  --cue FILE           one clip per track of a cue sheet, named\n"
         L"                       \"NN - TITLE.EXT\", each to the next track's INDEX 01\n"
         L"                       and tagged from the sheet (title, performer, album,\n"
         L"                       track number; FLAC: its VORBIS_COMMENT, MP3 and AAC:\n"
         L"                       ID3v2 and ID3v1, WAVE: its LIST/INFO chunk)\n"
         L"  --dir DIR            save the clip in DIR; its name is composed from the\n"
         L"                       source name and the slice\n"
         L"  --name NAME          clip file name, in --dir or beside the source (one clip)\n"
         L"  -o, --output PATH    clip path as given (one clip; not with --dir or --name)\n"
         L"  --no-tags            leave ID3v1, ID3v2 and APE tags out of the clip, and a\n"
         L"                       cue sheet's values out of its tracks\n"
         L"  --frames             whole frames that start in the slice only: no FLAC or\n"
         L"                       MP3 clip of exactly the slice's samples, no AAC frame\n"
         L"                       before the slice for a clean start\n"
         L"  --md5                a FLAC clip's STREAMINFO gets the MD5 signature of its\n"
         L"                       samples (the clip is decoded for it)\n"
         L"  --max-pts TIME       largest timestamp allowed (default 16:00:00.000)\n"
         L"  --include LIST       formats to try beyond the extension's, e.g.\n"
         L"                       \".mp3;.aac;\" or \"all;\"\n"
         L"  --exclude LIST       formats never to try, e.g. \".aac;\"\n"
         L"  --buffer-size BYTES  read window (default 4194304, 65536 to 268435456)\n"
         L"  -q, --quiet          no information lines, errors only\n"
         L"  -h, --help           this text\n"
         L"      --version        the version\n"
         L"\n"
         L"TIME is [[HH:]MM:]SS[.fraction]: 90, 1:30, 01:30.250 and 00:01:30.250 are all\n"
         L"accepted; a fraction may have more digits (10.0113375).\n"
         L"Without --dir, --name or --output the clip is saved beside the source as\n"
         L"NAME[hh.mm.ss@hh.mm.ss].EXT, the slice's start and end in whole seconds.\n"
         L"The clip appears whole or not at all: it is written aside and takes its\n"
         L"path only when complete; the source and files that links point to are\n"
         L"never written.\n"
         L"Several SOURCEs are cut one after the other with the same slices; no two\n"
         L"clips of a run may have one name.\n"
         L"Exit status: 0 every clip written, 1 a job failed, 2 usage error.\n";
}
