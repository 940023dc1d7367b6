#pragma once
// YAML loading with limits. Aliases share one node in memory but every reader walks each use,
// so a small file of nested aliases can stand for billions of nodes; very deep nesting runs the
// parser out of stack. Text that passes either limit is refused before anything reads it.
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

namespace eng {

struct YamlLimits {
    // Levels of nested lists and maps; content needs a small fraction of it.
    static constexpr int kMaxDepth = 128;
    // Nodes counted with every alias expanded, keys included.
    static constexpr size_t kMaxNodes = 250000;
};

// A limit was passed; `where` is the place, the message names the limit.
class YamlLimitError : public YAML::ParserException {
public:
    YamlLimitError(const YAML::Mark& where, const std::string& message)
        : YAML::ParserException(where, message) {}
};

// As YAML::Load and YAML::LoadAll, after checking the limits (YamlLimitError when passed).
YAML::Node LoadYaml(const std::string& text);
std::vector<YAML::Node> LoadAllYaml(const std::string& text);

// The message for a failed load: the limit's own words, or "YAML syntax error: ..." (echoed
// input in it is made printable).
std::string YamlLoadErrorMessage(const YAML::Exception& e);
// The 1-based line of a failed load, 0 when unknown.
int YamlLoadErrorLine(const YAML::Exception& e);

}  // namespace eng
