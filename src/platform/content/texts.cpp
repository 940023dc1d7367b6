/*
 * Serves texts by id in the current language, with the default language behind it. The state is
 * shared and filled lazily: the queries go through Loaded(), which reads the tables again when the
 * assets folder or its content generation has changed. Reading goes from folder to file to
 * Parse(), and a file with problems is logged and left out. Because any query may trigger a new
 * read, pointers and references into the tables are short-lived.
 */
#include "platform/content/texts.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/content/resources.h"
#include "platform/content/yaml_limits.h"
#include "platform/core/log.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

struct State {
    bool loaded = false;
    unsigned contentGeneration = 0;
    fs::path assets;
    std::vector<TextTable> tables;
    std::string language = Texts::kDefaultLanguage;
    // Goes up on each read and each change of language, so a holder of texts can compare it to
    // learn when to fetch them again.
    unsigned generation = 1;
    // Ids already reported as missing, so a text asked for every frame logs one line per read of
    // the tables, not one per frame.
    std::set<std::string, std::less<>> missingLogged;
    fs::path fallback;
};

State& S() {
    static State s;
    return s;
}

// Reads the tables again when the assets folder or its cache changed since the last read.
State& Loaded() {
    State& s = S();
    if (s.loaded && s.contentGeneration == Resources::ContentGeneration() &&
        s.assets == Resources::AssetsDir())
        return s;
    ContentErrors errors;
    std::error_code ec;
    const fs::path own = Resources::AssetsDir() / "Resources" / "Texts";
    // The fallback serves only when the assets folder has no Texts folder of its own; one that
    // exists but is empty still wins.
    s.tables = !fs::is_directory(own, ec) && !s.fallback.empty() ? Texts::LoadFolder(s.fallback, errors)
                                                                 : Texts::LoadAll(errors);
    for (const auto& e : errors) Log::Error(e.ToString());
    s.loaded = true;
    s.contentGeneration = Resources::ContentGeneration();
    s.assets = Resources::AssetsDir();
    s.missingLogged.clear();
    // A language picked earlier may have no table after this read, in which case the choice
    // returns to the default.
    const bool known = std::any_of(s.tables.begin(), s.tables.end(),
                                   [&](const TextTable& t) { return t.language == s.language; });
    if (!known) s.language = Texts::kDefaultLanguage;
    ++s.generation;
    return s;
}

const TextTable* TableOf(const State& s, std::string_view language) {
    for (const auto& t : s.tables)
        if (t.language == language) return &t;
    return nullptr;
}

const std::string* Lookup(const TextTable* t, std::string_view id) {
    if (!t) return nullptr;
    auto it = t->texts.find(id);
    return it == t->texts.end() ? nullptr : &it->second;
}

}  // namespace

// A bad entry is reported and left out while the rest is still read, so one pass gathers the
// problems of the whole table. Failure shows only in errors; an empty document is a valid, empty
// table.
TextTable Texts::Parse(const std::string& yamlText, const std::string& language, const std::string& fileLabel,
                       ContentErrors& errors) {
    TextTable table;
    table.language = language;
    table.file = fileLabel;
    auto fail = [&](int line, const std::string& field, const std::string& message) {
        errors.push_back({fileLabel, line, "", "", field, message});
    };
    YAML::Node root;
    try {
        root = LoadYaml(yamlText);
    } catch (const YAML::Exception& e) {
        fail(YamlLoadErrorLine(e), "", YamlLoadErrorMessage(e));
        return table;
    }
    if (!root || root.IsNull()) return table;
    if (!root.IsMap()) {
        fail(root.Mark().line + 1, "", "a text table is a map from text ids to texts");
        return table;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const int line = it->first.Mark().line + 1;
        if (!it->first.IsScalar() || it->first.Scalar().empty()) {
            fail(line, "", "a text id must be a non-empty plain name");
            continue;
        }
        const std::string id = it->first.Scalar();
        if (!it->second.IsScalar()) {
            fail(line, id, "a text must be a string");
            continue;
        }
        if (table.texts.count(id)) {
            fail(line, id, "the id is given twice (first on line " + std::to_string(table.lines[id]) + ")");
            continue;
        }
        table.texts.emplace(id, it->second.Scalar());
        table.lines.emplace(id, line);
    }
    return table;
}

void Texts::SetFallbackFolder(fs::path folder) {
    S().fallback = std::move(folder);
    // A new fallback does not change the assets folder or its generation, so Loaded() would not
    // read again without this.
    S().loaded = false;
}

std::vector<TextTable> Texts::LoadAll(ContentErrors& errors) {
    return LoadFolder(Resources::AssetsDir() / "Resources" / "Texts", errors);
}

std::vector<TextTable> Texts::LoadFolder(const fs::path& folder, ContentErrors& errors) {
    std::vector<TextTable> tables;
    for (const fs::path& f : Resources::YamlFilesUnder(folder)) {
        // Tables sit in the folder itself; labels.yaml there lists labels for the check.
        if (f.parent_path().lexically_normal() != folder.lexically_normal() || f.stem() == "labels") continue;
        std::string text;
        const std::string label = Resources::Label(f);
        if (!Resources::ReadText(f, text)) {
            errors.push_back({label, 0, "", "", "", "cannot read the file"});
            continue;
        }
        // Problems of earlier files may already be in the list, so only growth counts against this
        // one. A single problem leaves out the whole table.
        const size_t before = errors.size();
        TextTable t = Parse(text, f.stem().string(), label, errors);
        if (errors.size() == before) tables.push_back(std::move(t));
    }
    // The default language goes first, the rest by code. Two files for one language (.yaml and
    // .yml) compare equal and keep the order of the listing, and TableOf takes the first.
    std::stable_sort(tables.begin(), tables.end(), [](const TextTable& a, const TextTable& b) {
        const bool da = a.language == kDefaultLanguage, db = b.language == kDefaultLanguage;
        if (da != db) return da;
        return a.language < b.language;
    });
    return tables;
}

std::vector<std::string> Texts::Languages() {
    std::vector<std::string> out;
    for (const auto& t : Loaded().tables) out.push_back(t.language);
    return out;
}

const std::string& Texts::Language() { return Loaded().language; }

bool Texts::SetLanguage(const std::string& code) {
    State& s = Loaded();
    if (!TableOf(s, code)) return false;
    // Choosing the current language again succeeds without raising the generation, so nothing is
    // refreshed in vain.
    if (s.language != code) {
        s.language = code;
        ++s.generation;
    }
    return true;
}

unsigned Texts::Generation() { return Loaded().generation; }

// The pointer leads into the loaded tables and dies with the next read, so copy the text rather
// than keep the pointer.
const std::string* Texts::Find(const std::string& language, std::string_view id) {
    return Lookup(TableOf(Loaded(), language), id);
}

bool Texts::Has(std::string_view id) {
    State& s = Loaded();
    return Lookup(TableOf(s, s.language), id) || Lookup(TableOf(s, kDefaultLanguage), id);
}

std::string Texts::Get(std::string_view id) {
    State& s = Loaded();
    if (const std::string* t = Lookup(TableOf(s, s.language), id)) return *t;
    if (const std::string* t = Lookup(TableOf(s, kDefaultLanguage), id)) return *t;
    if (s.missingLogged.insert(std::string(id)).second)
        Log::Error("texts: no text for the id \"" + std::string(id) + "\" in any table");
    return std::string(id);
}

std::string Texts::FillIn(std::string text,
                          std::initializer_list<std::pair<std::string_view, std::string_view>> args) {
    std::string out;
    out.reserve(text.size());
    // One pass over the template: inserted values are not scanned again, so a value containing
    // braces stays as it is. A brace that opens no known name is copied and the scan moves on by
    // one character. With n = 5, "{{n}}" first tries the name "{n", copies one brace, then fills
    // in n and ends as "{5}".
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i + 1);
            if (close != std::string::npos) {
                std::string_view name(text.data() + i + 1, close - i - 1);
                auto a =
                    std::find_if(args.begin(), args.end(), [&](const auto& p) { return p.first == name; });
                if (a != args.end()) {
                    out += a->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

std::string Texts::Format(std::string_view id,
                          std::initializer_list<std::pair<std::string_view, std::string_view>> args) {
    return FillIn(Get(id), args);
}

}  // namespace eng
