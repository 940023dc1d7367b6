#pragma once
// A problem found in game content (YAML templates, scenes, sprites, clips...).
#include <string>
#include <vector>

namespace eng {

struct ContentError {
    std::string file;        // resource file, relative to the assets folder when known
    int line = 0;            // 1-based; 0 when unknown
    std::string objectPath;  // "Root/Child" inside a template or scene, empty when not applicable
    std::string component;   // component type, empty when not applicable
    std::string field;       // field name, empty when not applicable
    std::string message;     // what is wrong

    // "file:line: object 'A/B', component C, field f: message"
    std::string ToString() const;
};

using ContentErrors = std::vector<ContentError>;

}  // namespace eng
