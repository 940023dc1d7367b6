#include "platform/core/content_error.h"

namespace eng {

std::string ContentError::ToString() const {
    // Built with append: GCC 12 warns falsely on chains of operator+ here.
    std::string s = file.empty() ? std::string("<content>") : file;
    if (line > 0) s.append(":").append(std::to_string(line));
    s.append(": ");
    std::string where;
    auto add = [&where](const char* label, const std::string& value) {
        if (value.empty()) return;
        if (!where.empty()) where.append(", ");
        where.append(label).append(value);
    };
    if (!objectPath.empty()) where.append("object '").append(objectPath).append("'");
    add("component ", component);
    add("field ", field);
    if (!where.empty()) s.append(where).append(": ");
    s.append(message);
    return s;
}

}  // namespace eng
