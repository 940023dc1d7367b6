/*
 * Checks a text by streaming the parser's events through a counter that builds no nodes, and
 * raises an exception once a limit is passed. Both load functions run this scan first and then
 * parse the same text again with the library, so a text over a limit never becomes a node tree.
 * The last two functions turn the exception of a failed load into a message and a line number.
 */
#include "platform/content/yaml_limits.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>

#include <sstream>
#include <unordered_map>

#include "platform/core/echo.h"

namespace eng {

namespace {

// Sizes flow upwards: a list or map gathers the sizes of its children, and on closing adds its sum
// to its parent and files it under its anchor. An alias then costs one look-up. If an anchored
// list of 10 scalars has size 11, a list of 10 aliases to it has size 1 + 10 * 11 = 111.
class LimitScan : public YAML::EventHandler {
public:
    void OnDocumentStart(const YAML::Mark&) override {
        // Anchors last for one document, but total_ is kept, so the documents of one text share a
        // single node limit.
        anchors_.clear();
        open_.clear();
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { Leaf(mark, anchor, 1); }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        // An anchor is filed when its list or map closes, so an alias inside the very list it
        // names finds nothing and counts as 1.
        auto it = anchors_.find(anchor);
        sawAlias_ = true;
        Leaf(mark, 0, it == anchors_.end() ? 1 : it->second);
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  const std::string&) override {
        Leaf(mark, anchor, 1);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        Open(mark, anchor);
    }
    void OnSequenceEnd() override { Close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        Open(mark, anchor);
    }
    void OnMapEnd() override { Close(); }

private:
    bool sawAlias_ = false;
    struct Open_ {
        YAML::anchor_t anchor;
        size_t size;
    };
    void Count(const YAML::Mark& mark, size_t n) {
        // No filed size can exceed kMaxNodes, since its nodes were counted here before, so the sum
        // cannot overflow.
        total_ += n;
        if (total_ > YamlLimits::kMaxNodes)
            throw YamlLimitError(mark,
                                 (sawAlias_ ? "aliases expand to more than " : "the file holds more than ") +
                                     std::to_string(YamlLimits::kMaxNodes) +
                                     (sawAlias_ ? " nodes (the alias expansion limit)"
                                                : " values (the limit of values in one file)"));
    }
    void Leaf(const YAML::Mark& mark, YAML::anchor_t anchor, size_t size) {
        Count(mark, size);
        if (anchor) anchors_[anchor] = size;
        if (!open_.empty()) open_.back().size += size;
    }
    void Open(const YAML::Mark& mark, YAML::anchor_t anchor) {
        Count(mark, 1);
        // Tested before the push: 128 open levels are accepted and the 129th throws.
        if (static_cast<int>(open_.size()) >= YamlLimits::kMaxDepth)
            throw YamlLimitError(mark, "lists and maps nested deeper than " +
                                           std::to_string(YamlLimits::kMaxDepth) +
                                           " levels (the nesting limit)");
        open_.push_back({anchor, 1});
    }
    void Close() {
        if (open_.empty()) return;
        const Open_ done = open_.back();
        open_.pop_back();
        if (done.anchor) anchors_[done.anchor] = done.size;
        if (!open_.empty()) open_.back().size += done.size;
    }

    std::unordered_map<YAML::anchor_t, size_t> anchors_;
    std::vector<Open_> open_;
    size_t total_ = 0;
};

void Scan(const std::string& text, bool allDocuments) {
    std::istringstream in(text);
    YAML::Parser parser(in);
    LimitScan scan;
    // The parser call stands first in the condition, so one document is scanned even when
    // allDocuments is false.
    while (parser.HandleNextDocument(scan) && allDocuments) {
    }
}

}  // namespace

YAML::Node LoadYaml(const std::string& text) {
    Scan(text, false);
    return YAML::Load(text);
}

std::vector<YAML::Node> LoadAllYaml(const std::string& text) {
    Scan(text, true);
    return YAML::LoadAll(text);
}

std::string YamlLoadErrorMessage(const YAML::Exception& e) {
    if (dynamic_cast<const YamlLimitError*>(&e)) return e.msg;
    if (dynamic_cast<const YAML::DeepRecursion*>(&e))
        return "lists and maps nested too deep for the parser (the nesting limit is " +
               std::to_string(YamlLimits::kMaxDepth) + " levels)";
    return "YAML syntax error: " + Echo(e.msg, 200);
}

int YamlLoadErrorLine(const YAML::Exception& e) {
    return e.mark.is_null() || e.mark.line < 0 ? 0 : e.mark.line + 1;
}

}  // namespace eng
