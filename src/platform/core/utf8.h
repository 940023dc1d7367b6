#pragma once
// UTF-8 checks for text that goes into YAML files (YAML text must be valid Unicode).
#include <string_view>

namespace eng {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace eng
