#pragma once
// The text form of a save-data file (YAML), closed by an end mark (see save_seal.h):
//
//   version: 2
//   values:
//     "DataInitFlgSaveData": {bool: false}
//     "m_HighScore": {int: 1200}
//     "Speed": {float: 0.1}
//     "Name": {string: "ぷろ"}
//     "m_UnlockStoryList": {strings: ["S1", "S2"]}
//   # end of save data: crc32 0123abcd, 180 bytes
//
// Each value names its kind, so a bool stays a bool and "1" stays a string. Version 2 files need
// their end mark, so a file cut short or changed is detected. Version 1 files (written before
// the mark existed) have none and are read as they are; the next save rewrites them as version 2.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/content_error.h"
#include "platform/save/save_value.h"

namespace eng {

inline constexpr int kSaveFileVersion = 2;
inline constexpr int kUnsealedSaveFileVersion = 1;

// Text that ParseSaveFile reads back to exactly `values` (floats with round-trip digits).
// Keys and strings must be valid UTF-8; the store checks that before they get here.
std::string FormatSaveFile(const SaveValues& values);

// Parses a save file. A blank file (nothing but comments or white space) is an empty store and
// sets *blank. On text that is not UTF-8, a missing or wrong end mark, a syntax error, a wrong
// shape or a value of the wrong kind: nullopt, with `error` naming the file (as given), the line
// and the key.
std::optional<SaveValues> ParseSaveFile(std::string_view text, const std::string& fileName,
                                        ContentError& error, bool* blank = nullptr);

// Float text that reads back to the same bits ("0.1", "-0", ".inf", "-.inf", ".nan").
std::string FormatSaveFloat(float value);
std::optional<float> ParseSaveFloat(std::string_view text);

}  // namespace eng
