#pragma once
// Outside input quoted back in a message (a key name, a field, a path...). Whatever the input
// holds, the echo is one short line of printable text: a terminal shows it and nothing more.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

inline constexpr size_t kEchoLimit = 80;

// Control bytes (C0, DEL, C1) and bytes that are not well-formed UTF-8 become \xNN; text longer
// than `limit` bytes is cut at a character boundary and ends with "...(N bytes)".
std::string Echo(std::string_view text, size_t limit = kEchoLimit);

// Echo with double quotes around it, as messages quote names: "Return".
std::string EchoQuoted(std::string_view text, size_t limit = kEchoLimit);

// True when `text` needs no escaping at all.
bool IsPrintableText(std::string_view text);

}  // namespace eng
