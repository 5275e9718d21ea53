// Pieces of the values that tag lines show, shared by the ID3v2 and APE
// printers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace tag_text {

// The parts that are not empty, with `separator` between them.
std::wstring JoinNonEmpty(std::initializer_list<std::wstring> parts, const wchar_t* separator);
// "description: value", or the value alone when the description is empty.
std::wstring Described(const std::wstring& description, const std::wstring& value);
// True when every byte, as a character of ISO-8859-1, is printable.
bool AllPrintable(const uint8_t* bytes, uint64_t count);
// "N bytes": the size of a picture or other binary data.
std::wstring DataSize(uint64_t bytes);

}  // namespace tag_text
