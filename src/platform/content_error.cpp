#include "platform/content_error.h"

namespace eng {

// Built with append() only: GCC 12 at -O2 reports a false -Wrestrict on `"x" + std::string`.
std::string ContentError::ToString() const {
    std::string s = file.empty() ? std::string("<content>") : file;
    if (line > 0) {
        s.append(":");
        s.append(std::to_string(line));
    }
    s.append(": ");
    std::string where;
    auto add = [&where](const char* label, const std::string& value) {
        if (value.empty()) return;
        if (!where.empty()) where.append(", ");
        where.append(label);
        where.append(value);
    };
    if (!objectPath.empty()) {
        where.append("object '");
        where.append(objectPath);
        where.append("'");
    }
    add("component ", component);
    add("field ", field);
    if (!where.empty()) {
        s.append(where);
        s.append(": ");
    }
    s.append(message);
    return s;
}

}  // namespace eng
