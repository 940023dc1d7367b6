#pragma once
// The end mark of a save file: a last comment line holding the CRC-32 and the length of
// everything before it. A file cut short or changed by hand no longer matches its mark.
//
//   ... the YAML text ...
//   # end of save data: crc32 1a2b3c4d, 512 bytes
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

uint32_t Crc32(std::string_view data);

// `body` followed by its end mark line.
std::string SealSaveText(std::string_view body);

enum class SaveSeal {
    Sealed,   // the mark is there and matches: `body` is the text before it
    Missing,  // no mark on the last line: `body` is the whole text
    Broken,   // a mark that does not match the text (or is itself cut): `why` says how
};

// Looks for the mark at the end of `text`. The final newline may be missing.
SaveSeal CheckSaveSeal(std::string_view text, std::string_view& body, std::string& why);

}  // namespace eng
