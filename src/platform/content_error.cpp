#include "platform/content_error.h"

namespace eng {

std::string ContentError::ToString() const {
    std::string s = file.empty() ? std::string("<content>") : file;
    // Appended in two steps: GCC 12 reports a false -Wrestrict on ":" + std::to_string(...).
    if (line > 0) {
        s += ':';
        s += std::to_string(line);
    }
    s += ": ";
    std::string where;
    if (!objectPath.empty()) where += "object '" + objectPath + "'";
    if (!component.empty()) where += (where.empty() ? "" : ", ") + std::string("component ") + component;
    if (!field.empty()) where += (where.empty() ? "" : ", ") + std::string("field ") + field;
    if (!where.empty()) s += where + ": ";
    return s + message;
}

}  // namespace eng
