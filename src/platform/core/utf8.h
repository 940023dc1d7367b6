#pragma once
// UTF-8: the well-formedness check for text that goes into YAML files (YAML text must be valid
// Unicode), and decoding to and encoding from code points for text drawing.
#include <string>
#include <string_view>

namespace eng {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Length of the well-formed sequence starting at byte `i` of `text` (1 to 4), 0 when malformed;
// `cp` receives its code point.
size_t Utf8SequenceAt(std::string_view text, size_t i, char32_t& cp);

// Malformed bytes read as U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view text);
// Code points in `text` (malformed bytes count one each).
size_t CountCodePoints(std::string_view text);

}  // namespace eng
