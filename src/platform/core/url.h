#pragma once
// Which addresses the game opens as links: http:// and https:// with a host, and no spaces or
// control bytes. The settings check and the application share the rule.
#include <string_view>

namespace eng {

bool IsOpenableURL(std::string_view url);

}  // namespace eng
