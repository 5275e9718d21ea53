// The About page's version text.
#include "ui/model/about_text.h"

// Joins the parts in a fixed order with "\r\n" breaks and takes each part as it is, an empty one
// included.
std::wstring ComposeAboutText(const AboutVersions& versions) {
  return versions.title + L" v" + versions.version + L"    Build (" + versions.build_date +
         L")\r\nUI Version:   " + versions.ui_version + L"\r\nCore Version: " +
         versions.core_version;
}
