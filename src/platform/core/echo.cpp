#include "platform/core/echo.h"

#include <algorithm>
#include <cstdint>

namespace eng {

namespace {

// Length of the well-formed UTF-8 sequence at `i`, 0 when it is not one.
size_t SequenceAt(std::string_view s, size_t i) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (c < 0x80) return 1;
    size_t extra;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() - i <= extra) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<uint8_t>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp > 0x10FFFF)
        return 0;
    // C1 controls (U+0080..U+009F) act on some terminals as escape sequences do.
    if (cp >= 0x80 && cp <= 0x9F) return 0;
    return extra + 1;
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

std::string EchoQuoted(std::string_view text, size_t limit) {
    return "\"" + Echo(text, limit) + "\"";
}

}  // namespace eng
