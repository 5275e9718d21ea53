// Id3v2FrameValue: the value an ID3v2 frame's line shows after its name,
// read by the frame's layout (ID3v2.3 and 2.4 frame documents; the 2.2
// names in brackets). $xx is the text encoding byte.
//
//   text frames (T..., T..)  $xx, text; 2.4 may hold several texts, each
//                            ended by a terminator: shown apart by "/"
//   TXXX (TXX)               $xx, description, value
//   WXXX (WXX)               $xx, description, URL (ISO-8859-1)
//   COMM, USLT (COM, ULT)    $xx, language (3 bytes), description, text
//   USER                     $xx, language, text
//   APIC                     $xx, MIME type (ISO-8859-1), picture type (1),
//                            description, picture data
//   PIC                      $xx, image format (3 bytes), picture type,
//                            description, picture data
//   GEOB (GEO)               $xx, MIME type, file name, description, data
//   SYLT, OWNE, COMR (SLT)   $xx, then fields of their own: the leading
//                            ISO-8859-1 text after $xx, when printable
//   all other frames         no $xx (URLs W..., UFID, PRIV, POPM, MCDI,
//                            CHAP...): their leading ISO-8859-1 text
//                            (owner, e-mail, URL), when printable
//
// A description that is not empty comes first: "description: value". A
// picture or object shows its MIME type and how many bytes of data it
// holds. Texts end at their terminator ($00; $00 $00 in UTF-16) or with
// the frame.
//
// The content proper follows the bytes that the frame's format flags put
// before it (a group, an encryption method, a data length), and is read
// with its unsynchronisation undone ($FF $00 stands for $FF). A compressed
// or encrypted frame shows nothing.
#pragma once

#include <cstdint>

class Id3v2FrameHeader;
class ScratchText;

class Id3v2FrameValue {
 public:
  // A value looks at no more than this many bytes of a frame's content.
  static constexpr uint64_t kShownBytes = 16384;

  // `tag_flags`: the flags byte of the tag's header.
  Id3v2FrameValue(uint8_t version, uint8_t tag_flags) : version_(version), tag_flags_(tag_flags) {}

  // The value of the frame under `header`, from the first `count` bytes of
  // its content (all of them, or kShownBytes, or what the file holds).
  // None when the frame ends the printing: a 2.4 frame whose encoding byte
  // names none of the four encodings.
  const wchar_t* Convert(ScratchText& text, const Id3v2FrameHeader& header, const uint8_t* content,
                         uint64_t count) const;

 private:
  uint8_t version_;
  uint8_t tag_flags_;
};
