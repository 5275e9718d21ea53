// The version text of the About page: the product, its version and build
// date, then the interface's and the core's versions, one to a line.
#pragma once

#include <string>

struct AboutVersions {
  std::wstring title;         // "Trimlet Zon Lite"
  std::wstring version;       // the program's, "0.1.0"
  std::wstring build_date;    // as the compiler writes it: "Jul  5 2010"
  std::wstring ui_version;    // the desktop front end's
  std::wstring core_version;  // the cutting core's
};

// "Trimlet Zon Lite v0.1.0    Build (Jul  5 2010)\r\nUI Version:   0.1.0\r\n
// Core Version: 0.1.0" (the labels' blanks line the versions up).
std::wstring ComposeAboutText(const AboutVersions& versions);
