#pragma once
// Finding a font that covers Japanese: fontconfig first (":lang=ja"), then well-known paths.
#include <string>

namespace eng::render {

// Path of a font file with Japanese glyphs, or empty (logged) when none is installed.
// The answer is looked up once per process.
const std::string& FindJapaneseFont();

// The fontconfig part alone: the best match for ":lang=ja" that really covers Japanese.
std::string MatchFontWithFontconfig(const std::string& pattern = ":lang=ja");

}  // namespace eng::render
