// `purro check` on the text tables: every table has every id, every id a label names is in the
// tables, and every text fits the label it shows in at 1280 x 720, in every language, measured
// with the game's font. Labels name their id in content (RichText textId); labels that code
// fills are listed in Resources/Texts/labels.yaml with the ids they show.
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/content/resources.h"
#include "platform/content/texts.h"
#include "platform/content/yaml_limits.h"
#include "platform/core/utf8.h"
#include "platform/render/text_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_fit.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

bool HasCanvas(const GameObject* g) {
    // Compares the component's own type for identity, so a type derived from Canvas would not
    // match.
    for (auto& c : g->components())
        if (&c->Type() == &Canvas::StaticType()) return true;
    return false;
}

bool UnderCanvas(const GameObject* g) {
    // The search starts at the parent, so a canvas does not count as being under itself.
    for (const GameObject* p = g->parent(); p; p = p->parent())
        if (HasCanvas(p)) return true;
    return false;
}

// The element's size on the reference screen, as the UI lays it out.
Vector2 SizeOf(const GameObject* g) {
    if (!g) return {};
    // The outermost canvas ends the recursion with the reference size. A canvas nested in another
    // one is measured through its RectTransform like other elements.
    if (HasCanvas(g) && !UnderCanvas(g)) return {kCanvasWidth, kCanvasHeight};
    const RectTransform* rt = g->GetComponent<RectTransform>();
    if (!rt) return {};
    const Vector2 parent = g->parent() ? SizeOf(g->parent()) : Vector2{};
    // The anchors' spread takes a share of the parent and sizeDelta is added: a parent 1280 wide
    // with anchors 0 to 1 and sizeDelta -40 gives 1240. When the anchors coincide, sizeDelta alone
    // is the size, and without a parent the share is 0.
    const Vector2 a = rt->anchorMax() - rt->anchorMin();
    return {parent.x * a.x + rt->sizeDelta().x, parent.y * a.y + rt->sizeDelta().y};
}

std::string PathOf(const GameObject* g) {
    // Builds the path from the root down, in the same Root/Child form that FindPath reads, so a
    // path in an error can be copied into the label list.
    std::string path = g->name();
    for (const GameObject* p = g->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

const GameObject* FindPath(const GameObject* root, const std::string& path) {
    const GameObject* at = root;
    size_t start = 0;
    const size_t firstSlash = path.find('/');
    // The first part must name the root itself. For "Root/Child", start then points at "Child";
    // for "Root" alone it is already at the end, so the loop is skipped and the root returned.
    if (path.substr(0, firstSlash) != root->name()) return nullptr;
    start = firstSlash == std::string::npos ? path.size() : firstSlash + 1;
    while (at && start < path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        // The loop runs through without stopping, so among siblings of the same name the last one
        // is taken. Without a match, at becomes null and ends the search.
        for (auto& ch : at->children())
            if (ch->name() == name) next = ch.get();
        at = next;
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return at;
}

// Creates the text renderer on first use, so content without texts to measure needs no font. The
// tried flag keeps a failure from being repeated: the error is added once, and later calls just
// return null.
struct Measurer {
    std::unique_ptr<render::TextRenderer> text;
    bool tried = false;
    render::TextRenderer* Get(ContentErrors& errors) {
        if (!tried) {
            tried = true;
            text = std::make_unique<render::TextRenderer>(nullptr);
            if (!text->Ready()) {
                errors.push_back({"Resources/Texts", 0, "", "", "", "no font to measure the texts with"});
                text.reset();
            }
        }
        return text.get();
    }
};

// Visits the object's own labels before those of its children, down the whole tree and regardless
// of whether objects are active.
void EachRichText(const GameObject* g, const std::function<void(const GameObject*, const RichText*)>& f) {
    for (auto& c : g->components())
        if (&c->Type() == &RichText::StaticType()) f(g, static_cast<const RichText*>(c.get()));
    for (auto& ch : g->children()) EachRichText(ch.get(), f);
}

struct ListedLabel {
    // File and line say where the entry stands in the list, for error messages; the label is the
    // place it points to.
    std::string file;
    int line = 0;
    std::string label;
    std::vector<std::string> ids;  // an id, or a prefix ending in '*'
    // Placeholder names with their sample values, in the forms SampleArg understands.
    std::vector<std::pair<std::string, std::string>> args;
};

// The list is optional: a missing or empty file gives no labels and no error. An unreadable or
// malformed file is reported and gives none, while a bad entry is reported and skipped so that the
// rest are still checked.
std::vector<ListedLabel> ReadLabelList(ContentErrors& errors) {
    std::vector<ListedLabel> out;
    const fs::path file = Resources::AssetsDir() / "Resources" / "Texts" / "labels.yaml";
    std::error_code ec;
    if (!fs::exists(file, ec)) return out;
    const std::string label = Resources::Label(file);
    std::string text;
    if (!Resources::ReadText(file, text)) {
        errors.push_back({label, 0, "", "", "", "cannot read the file"});
        return out;
    }
    YAML::Node root;
    try {
        root = LoadYaml(text);
    } catch (const YAML::Exception& e) {
        errors.push_back({label, YamlLoadErrorLine(e), "", "", "", YamlLoadErrorMessage(e)});
        return out;
    }
    if (!root || root.IsNull()) return out;
    if (!root.IsSequence()) {
        errors.push_back({label, root.Mark().line + 1, "", "", "", "expected a list of labels"});
        return out;
    }
    for (const auto& n : root) {
        ListedLabel s;
        s.file = label;
        // The parser counts lines from 0, error messages from 1.
        s.line = n.Mark().line + 1;
        if (!n.IsMap() || !n["label"] || !n["label"].IsScalar() || !n["ids"] || !n["ids"].IsSequence()) {
            errors.push_back(
                {label, s.line, "", "", "", "each entry needs a label (File:Object/Path) and a list of ids"});
            continue;
        }
        s.label = n["label"].Scalar();
        for (const auto& id : n["ids"])
            if (id.IsScalar()) s.ids.push_back(id.Scalar());
        if (const YAML::Node a = n["args"]; a && a.IsMap())
            for (auto it = a.begin(); it != a.end(); ++it)
                if (it->first.IsScalar() && it->second.IsScalar())
                    s.args.emplace_back(it->first.Scalar(), it->second.Scalar());
        // An unknown key is reported, which catches misspellings such as "arg", but the entry
        // itself is still used.
        for (auto it = n.begin(); it != n.end(); ++it) {
            const std::string key = it->first.IsScalar() ? it->first.Scalar() : "";
            if (key != "label" && key != "ids" && key != "args")
                errors.push_back({label, it->first.Mark().line + 1, "", "", key, "unknown key"});
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The object a label list entry names: "Scenes/S_Name:Root/Child" or "Prefab/...:Root/Child".
const GameObject* ResolveLabel(const std::string& where, std::shared_ptr<const SceneAsset>& scene,
                               std::shared_ptr<Template>& tmpl) {
    // The returned object belongs to the scene or template, so the asset is handed back through
    // the reference parameters. The caller must hold on to it for as long as it uses the pointer.
    const size_t colon = where.find(':');
    if (colon == std::string::npos) return nullptr;
    const std::string file = where.substr(0, colon), path = where.substr(colon + 1);
    if (file.rfind("Scenes/", 0) == 0) {
        scene = Resources::LoadScene(file.substr(7));
        if (!scene) return nullptr;
        // A scene may have several roots; each is tried until one has the whole path.
        for (auto& r : scene->roots())
            if (const GameObject* g = FindPath(r.get(), path)) return g;
        return nullptr;
    }
    tmpl = Resources::LoadTemplate(file);
    return tmpl ? FindPath(tmpl->root(), path) : nullptr;
}

// Whether an id matches a pattern with at most one '*' ("story.*.title").
bool Matches(const std::string& pattern, const std::string& id) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return pattern == id;
    const std::string_view head(pattern.data(), star),
        tail(pattern.data() + star + 1, pattern.size() - star - 1);
    // The length test keeps head and tail from sharing characters: "ab*ba" must not match "aba",
    // though that begins with "ab" and ends with "ba". The star may stand for nothing, so "abba"
    // does match.
    return id.size() >= head.size() + tail.size() && id.compare(0, head.size(), head) == 0 &&
           id.compare(id.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> IdsMatching(const TextTable& table, const std::string& pattern) {
    std::vector<std::string> out;
    for (const auto& [id, text] : table.texts)
        if (Matches(pattern, id)) out.push_back(id);
    return out;
}

// What a placeholder stands for when measuring: a literal, "@id" (that text in the same
// language) or "@pattern" with a '*' (the longest of those texts).
std::string SampleArg(const TextTable& table, const std::string& value) {
    // Only a leading '@' makes the value a reference. A plain id goes through the same matching as
    // a pattern, because without a star Matches asks for equality.
    if (value.empty() || value[0] != '@') return value;
    std::string longest;
    for (const std::string& id : IdsMatching(table, value.substr(1)))
        if (CountCodePoints(table.texts.at(id)) > CountCodePoints(longest)) longest = table.texts.at(id);
    // When nothing matches, the value is used as written, with its '@'.
    return longest.empty() ? value : longest;
}

// Compares the tables with each other first, then measures labels from prefabs, scenes and the
// label list. A gap is reported from the first table when that one has the id: if tables 1 and 2
// have it and 3 does not, only the pair of 1 and 3 gives an error. Other tables speak up just for
// ids the first one lacks.
void CheckTexts(ContentErrors& errors) {
    std::vector<TextTable> tables = Texts::LoadAll(errors);
    if (tables.empty()) return;
    // Every id of every table is in every table.
    for (const TextTable& t : tables)
        for (const auto& [id, text] : t.texts)
            for (const TextTable& other : tables)
                if (&other != &t && !other.texts.count(id) &&
                    (&t == &tables.front() || !tables.front().texts.count(id)))
                    errors.push_back({other.file, 0, "", "", id,
                                      "no text for this id (" + t.file + " line " +
                                          std::to_string(t.lines.at(id)) + " has one)"});

    Measurer measurer;
    // Measures one id in one label for each language and adds an error per text that does not fit.
    // The label gives only its style and margins; its own text is not used.
    auto measure = [&](const std::string& file, const std::string& object, const RichText& label,
                       Vector2 size, const std::string& id,
                       const std::vector<std::pair<std::string, std::string>>& args) {
        render::TextRenderer* r = measurer.Get(errors);
        if (!r) return;
        for (const TextTable& t : tables) {
            auto it = t.texts.find(id);
            // A table without the id has nothing to measure here; gaps between tables were dealt
            // with above.
            if (it == t.texts.end()) continue;
            std::string text = it->second;
            // Samples come from the table being measured, so a name inserted into a sentence is in
            // the same language. Arguments are filled in one after another, each working on the
            // result of the one before.
            for (const auto& [name, value] : args) text = Texts::FillIn(text, {{name, SampleArg(t, value)}});
            const TextFit fit = MeasureTextFit(*r, label, size, text);
            // Separate from the fit: a text can fit its box and still leave a clause's end on a
            // line of its own, so one text can give both errors.
            if (!fit.loneTail.empty())
                errors.push_back({file, 0, object, "RichText", "textId",
                                  "the " + t.language + " text of \"" + id + "\" leaves \"" + fit.loneTail +
                                      "\" alone on a line: break it by hand or widen the label"});
            if (fit.fits) continue;
            errors.push_back({file, 0, object, "RichText", "textId",
                              "the " + t.language + " text of \"" + id + "\" does not fit its " +
                                  std::to_string(static_cast<int>(std::lround(fit.boxWidth))) + " x " +
                                  std::to_string(static_cast<int>(std::lround(fit.boxHeight))) + " box (" +
                                  std::to_string(static_cast<int>(std::lround(fit.width))) + " x " +
                                  std::to_string(static_cast<int>(std::lround(fit.height))) + " at size " +
                                  std::to_string(static_cast<int>(label.fontSize)) + ")"});
        }
    };
    auto checkTree = [&](const std::string& file, const GameObject* root) {
        EachRichText(root, [&](const GameObject* g, const RichText* label) {
            // Labels without an id get their text from code and are reached through the label list
            // instead.
            if (label->textId.empty()) return;
            measure(file, PathOf(g), *label, SizeOf(g), label->textId, {});
        });
    };
    const fs::path assets = Resources::AssetsDir();
    std::error_code ec;
    for (const fs::path& f : Resources::YamlFilesUnder(assets / "Resources" / "Prefab")) {
        // Templates are named by their path under Resources without the extension, so
        // Resources/Prefab/Menu.yaml becomes "Prefab/Menu".
        const std::string path =
            fs::relative(f, assets / "Resources", ec).replace_extension().generic_string();
        if (auto t = Resources::LoadTemplate(path)) checkTree(Resources::Label(f), t->root());
    }
    for (const fs::path& f : Resources::YamlFilesUnder(assets / "Scenes"))
        if (auto s = Resources::LoadScene(f.stem().string()))
            for (auto& r : s->roots()) checkTree(Resources::Label(f), r.get());

    for (const ListedLabel& listed : ReadLabelList(errors)) {
        // Declared inside the loop but before the lookup, these keep the asset alive while its
        // label is measured and release it with the next entry.
        std::shared_ptr<const SceneAsset> scene;
        std::shared_ptr<Template> tmpl;
        const GameObject* g = ResolveLabel(listed.label, scene, tmpl);
        const RichText* label = g ? g->GetComponent<RichText>() : nullptr;
        if (!label) {
            errors.push_back(
                {listed.file, listed.line, "", "", "label", "no label (RichText) at " + listed.label});
            continue;
        }
        for (const std::string& id : listed.ids) {
            // Patterns are expanded against the first table only. An id that exists just in
            // another table is therefore not found here, and the error for no match follows.
            const std::vector<std::string> ids = IdsMatching(tables.front(), id);
            if (ids.empty())
                errors.push_back(
                    {listed.file, listed.line, "", "", "ids", "no text for \"" + id + "\" in the tables"});
            for (const std::string& each : ids)
                measure(listed.file, listed.label, *label, SizeOf(g), each, listed.args);
        }
    }
}

// The initialiser runs at program start and registers the check as a side effect; the bool exists
// only to give it something to initialise.
[[maybe_unused]] const bool g_registered = [] {
    Resources::RegisterContentCheck(CheckTexts);
    return true;
}();

}  // namespace

TextFit MeasureTextFit(render::TextRenderer& r, const RichText& label, Vector2 size,
                       const std::string& text) {
    TextFit fit;
    // Limits the margins as RichText::DrawUI does, so the measured box is the drawn one at scale
    // 1. A negative side comes out as 0: for -40 the margin becomes -20, and -40 + 40 is 0, which
    // counts as unlimited below.
    const float mx = std::min(std::max(0.f, label.margin.x), size.x * 0.5f);
    const float my = std::min(std::max(0.f, label.margin.y), size.y * 0.5f);
    fit.boxWidth = size.x - 2 * mx;
    fit.boxHeight = size.y - 2 * my;
    render::Label l;
    l.text = text;
    // Rounded as in drawing at scale 1, but held to at least 1, where DrawUI would draw nothing.
    l.fontSize = std::max(1, static_cast<int>(std::lround(label.fontSize)));
    l.wrap = label.wrap;
    l.lineSpacing = label.lineSpacing;
    l.richText = label.richText;
    const render::TextLayout layout = r.Layout(l, fit.boxWidth, fit.boxHeight);
    fit.width = layout.width;
    fit.height = layout.height;
    // If several lines are lone tails, the last one is kept for the message.
    for (const render::TextLine& line : layout.lines)
        if (render::IsLoneTail(line)) fit.loneTail = EncodeUtf8(line.Text());
    // A pixel of slack: layout sums rounded glyph advances.
    const bool wide = fit.boxWidth > 0 && layout.width > fit.boxWidth + 1;
    // A side of 0 sets no limit. With a box 100 high, a text of 101 still fits and one of 102 does
    // not.
    const bool tall = fit.boxHeight > 0 && layout.height > fit.boxHeight + 1;
    fit.fits = !wide && !tall;
    return fit;
}

}  // namespace eng
