// The source path as the user gave it in the path box: Explorer's "Copy as
// path" puts it in double quotes, and a paste often brings blanks along.
#pragma once

#include <string>

// The text without the blanks around it and one pair of double quotes
// around the rest (and the blanks inside them): `"C:\Music\a.mp3"` gives
// C:\Music\a.mp3. Anything else stays as it is.
std::wstring UnquotedSourcePath(const std::wstring& text);
