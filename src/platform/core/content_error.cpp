#include "platform/core/content_error.h"

#include "platform/core/echo.h"

namespace eng {

std::string ContentError::ToString() const {
    // Every part may hold outside input: each is made printable and capped, so one problem is
    // one readable line whatever the file held. Built with append: GCC 12 warns falsely on
    // chains of operator+ here.
    std::string s = file.empty() ? std::string("<content>") : Echo(file, 240);
    if (line > 0) s.append(":").append(std::to_string(line));
    s.append(": ");
    std::string where;
    auto add = [&where](const char* label, const std::string& value) {
        if (value.empty()) return;
        if (!where.empty()) where.append(", ");
        where.append(label).append(Echo(value));
    };
    if (!objectPath.empty()) where.append("object '").append(Echo(objectPath, 160)).append("'");
    add("component ", component);
    add("field ", field);
    if (!where.empty()) s.append(where).append(": ");
    s.append(Echo(message, 480));
    return s;
}

}  // namespace eng
