#include "platform/core/echo.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/utf8.h"

namespace eng {

namespace {

// Length of the printable UTF-8 sequence at `i`, 0 when it is malformed or a C1 control
// (U+0080..U+009F, which some terminals act on as they do on escape sequences).
size_t SequenceAt(std::string_view s, size_t i) {
    char32_t cp = 0;
    const size_t n = Utf8SequenceAt(s, i, cp);
    return cp >= 0x80 && cp <= 0x9F ? 0 : n;
}

void AppendHex(std::string& out, uint8_t c) {
    static const char* hex = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

}  // namespace

bool IsPrintableText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        const size_t n = SequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Echo(std::string_view text, size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit) + 8);
    size_t i = 0;
    while (i < text.size() && out.size() < limit) {
        const auto c = static_cast<uint8_t>(text[i]);
        const size_t n = SequenceAt(text, i);
        if (c < 0x20 || c == 0x7F || n == 0) {
            AppendHex(out, c);
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    if (i < text.size()) out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string EchoQuoted(std::string_view text, size_t limit) { return "\"" + Echo(text, limit) + "\""; }

}  // namespace eng
