#pragma once
// UTF-8 decoding and encoding; malformed bytes read as U+FFFD, one per bad byte.
#include <string>
#include <string_view>
#include <vector>

namespace eng::render {

std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view text);
// Code points in `text` (malformed bytes count one each).
size_t CountCodePoints(std::string_view text);

}  // namespace eng::render
