#pragma once
// Joins pieces of text into one string with append only. GCC 12 at -O2 reports a false
// -Wrestrict on `"literal" + std::string(...)`, which -Werror turns into a broken build.
#include <string>
#include <string_view>

namespace eng {

template <class... Parts>
std::string StrCat(const Parts&... parts) {
    std::string out;
    out.reserve((std::string_view(parts).size() + ... + 0));
    (out.append(std::string_view(parts)), ...);
    return out;
}

}  // namespace eng
