/*
 * Closes save text with a last line that records its checksum and size, and later tests text
 * against that line. Sealing first makes sure that any text ends in a newline, then measures
 * exactly those bytes. Checking cuts at the start of the last line, so it measures the same bytes,
 * newline included. A last line that does not begin like the mark counts as absent, while one that
 * does must match in full.
 */
#include "platform/save/save_seal.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace eng {

namespace {

constexpr std::string_view kMark = "# end of save data: ";

std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Bits are taken lowest first, hence the shift to the right and the bit-reversed CRC-32
        // polynomial.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

}  // namespace

uint32_t Crc32(std::string_view data) {
    static const std::array<uint32_t, 256> table = MakeTable();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string SealSaveText(std::string_view body) {
    std::string out(body);
    if (!out.empty() && out.back() != '\n') out += '\n';
    // The longest line takes 43 characters, with a size of 20 digits, so it fits.
    char line[96];
    std::snprintf(line, sizeof line, "crc32 %08x, %zu bytes\n", Crc32(out), out.size());
    out += kMark;
    out += line;
    return out;
}

SaveSeal CheckSaveSeal(std::string_view text, std::string_view& body, std::string& why) {
    body = text;
    std::string_view rest = text;
    // One newline only: after a second one the last line is empty and the mark counts as missing.
    if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    const size_t start = rest.rfind('\n') == std::string_view::npos ? 0 : rest.rfind('\n') + 1;
    std::string_view last = rest.substr(start);
    // A cut mark needs at least five characters, so "# end" is Broken but a comment such as "# e"
    // is just Missing.
    if (last.substr(0, kMark.size()) != kMark) {
        // A mark cut in its middle still starts like one.
        if (last.size() >= 5 &&
            kMark.substr(0, last.size()) == last.substr(0, std::min(last.size(), kMark.size()))) {
            why = "its end mark is cut short";
            return SaveSeal::Broken;
        }
        return SaveSeal::Missing;
    }
    body = text.substr(0, start);
    std::string_view fields = last.substr(kMark.size());
    // "crc32 XXXXXXXX, N bytes"
    uint32_t crc = 0;
    size_t size = 0;
    bool ok = fields.size() > 6 && fields.substr(0, 6) == "crc32 ";
    if (ok) {
        fields.remove_prefix(6);
        auto [p, ec] = std::from_chars(fields.data(), fields.data() + fields.size(), crc, 16);
        // Exactly eight digits must be read; a shorter number stops early and fails.
        ok = ec == std::errc() && p == fields.data() + 8;
        fields.remove_prefix(static_cast<size_t>(p - fields.data()));
    }
    ok = ok && fields.size() > 2 && fields.substr(0, 2) == ", ";
    if (ok) {
        fields.remove_prefix(2);
        auto [p, ec] = std::from_chars(fields.data(), fields.data() + fields.size(), size);
        ok = ec == std::errc() &&
             std::string_view(p, static_cast<size_t>(fields.data() + fields.size() - p)) == " bytes";
    }
    if (!ok) {
        why = "its end mark is damaged";
        return SaveSeal::Broken;
    }
    if (size != body.size()) {
        why = "it holds " + std::to_string(body.size()) + " bytes where its end mark says " +
              std::to_string(size) + " (cut short or changed)";
        return SaveSeal::Broken;
    }
    if (crc != Crc32(body)) {
        why = "its checksum does not match (the file was changed or damaged)";
        return SaveSeal::Broken;
    }
    return SaveSeal::Sealed;
}

}  // namespace eng
