#include "run/parser_selection.h"

#include <cwchar>
#include <string>

#include "core/console_log.h"
#include "core/status.h"
#include "job/job_config.h"
#include "parse/format_table.h"
#include "parse/media_parser.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

// A list is used up to this many characters (a terminator follows).
constexpr size_t kListChars = 260;

// A lower-cased copy of a list in caller storage, or none for an unset list.
const wchar_t* LowerCopy(const wchar_t* list, wchar_t (&storage)[kListChars]) {
  if (list == nullptr) return nullptr;
  size_t n = 0;
  for (; n + 1 < kListChars && list[n] != L'\0'; ++n) storage[n] = platform::ToLowerWide(list[n]);
  storage[n] = L'\0';
  return storage;
}

// Builds the parser of `id` and lets it look at the source. The parser that
// recognises it gets the control; one that does not is destroyed.
MediaParser* TryFormat(const ParserTable& parsers, JobConfig* config, JobControl* control,
                       FormatId id) {
  MediaParser* parser = CreateParser(parsers, config, id);
  if (parser == nullptr) return nullptr;
  if (parser->Detect() && parser->SetControl(control)) return parser;
  delete parser;
  return nullptr;
}

// The format the extension item names, unless the exclude list removes it.
// An unknown extension tries nothing. An exclude list with an unknown item
// does not stop this candidate.
MediaParser* TryExtension(const ParserTable& parsers, JobConfig* config, JobControl* control,
                          const std::wstring& item, const wchar_t* exclude) {
  FormatSet candidates;
  if (!candidates.AddList(item.c_str())) return nullptr;
  if (candidates.RemoveList(exclude != nullptr ? exclude : L"") && candidates.Count() == 0) {
    return nullptr;
  }
  return TryFormat(parsers, config, control, candidates.NthId(0));
}

// The include list less the exclude list. The exclude list removes formats
// only when it was set after the include list; set first, it is applied
// first and the include list may add them back. False after the list's
// error line.
bool BuildListCandidates(const JobConfig& config, const wchar_t* include, const wchar_t* exclude,
                         FormatSet& candidates) {
  auto add = [&] {
    if (include == nullptr || candidates.AddList(include)) return true;
    FailStatus(STATUS_INCLUDE_LIST);
    ConsoleLog::Error(L"%ls\n", L"include file extension list error!");
    return false;
  };
  auto remove = [&] {
    if (exclude == nullptr || candidates.RemoveList(exclude)) return true;
    FailStatus(STATUS_EXCLUDE_LIST);
    ConsoleLog::Error(L"%ls\n", L"exclude file extension list error!");
    return false;
  };
  if (config.SettingOrder(SETTING_INCLUDE_LIST) < config.SettingOrder(SETTING_EXCLUDE_LIST)) {
    return add() && remove();
  }
  return remove() && add();
}

}  // namespace

MediaParser* SelectParser(const ParserTable& parsers, JobConfig* config, JobControl* control) {
  if (config == nullptr) return nullptr;
  const wchar_t* path = config->ParseFilePath();
  platform::PathParts parts = platform::SplitPath(path != nullptr ? path : L"");
  std::wstring name = platform::ToLowerWide(parts.name);
  std::wstring extension = platform::ToLowerWide(parts.extension);
  std::wstring report_name = name + extension;

  wchar_t include_storage[kListChars];
  wchar_t exclude_storage[kListChars];
  const wchar_t* include = LowerCopy(config->IncludeExtensionList(), include_storage);
  const wchar_t* exclude = LowerCopy(config->ExcludeExtensionList(), exclude_storage);

  if (MediaParser* parser = TryExtension(parsers, config, control, extension + L";", exclude)) {
    return parser;
  }

  FormatSet candidates;
  if (!BuildListCandidates(*config, include, exclude, candidates)) return nullptr;
  for (unsigned k = 0, count = candidates.Count(); k < count; ++k) {
    MediaParser* parser = TryFormat(parsers, config, control, candidates.NthId(k));
    if (parser != nullptr) return parser;
  }

  FailStatus(STATUS_UNSUPPORTED_FORMAT);
  ConsoleLog::Error(L"Not support this file format[%ls]!\n", report_name.c_str());
  return nullptr;
}
