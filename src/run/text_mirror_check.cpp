// `purro check`: names and lines that content data holds in Japanese (forms, player weapons,
// weapon name parts, items, stories, the title's lines) are in every text table under the ids the game shows
// them by, and the Japanese table says exactly what the data says.
#include <yaml-cpp/yaml.h>

#include <filesystem>

#include "platform/content/resources.h"
#include "platform/content/texts.h"
#include "platform/content/yaml_limits.h"

namespace {

namespace fs = std::filesystem;

// One text found in the data, kept with its place so that an error can point there. The line
// counts from 1 while YAML marks count from 0, so whoever fills it adds 1.
struct Mirrored {
    std::string id, text, file;
    int line = 0;
};

// Gives an empty string for a missing key and also for a list or map under it; callers cannot tell
// these from an empty text.
std::string Scalar(const YAML::Node& map, const char* key) {
    const YAML::Node n = map[key];
    return n && n.IsScalar() ? n.Scalar() : std::string();
}

// Walks the whole tree and recognises records by the keys they hold. The first branch that matches
// names the record, but the walk goes on into the children either way, so records nested in others
// are found too.
void Collect(const YAML::Node& n, const std::string& file, bool playerWeapons, std::vector<Mirrored>& out) {
    if (n.IsMap()) {
        auto add = [&](std::string id, const char* key) {
            const std::string text = Scalar(n, key);
            // Mark() throws on a missing key; a non-empty text proves that the key is there.
            if (!text.empty()) out.push_back({std::move(id), text, file, n[key].Mark().line + 1});
        };
        if (n["m_PageList"] && n["m_Name"]) {
            const std::string story = "story." + Scalar(n, "m_Name");
            add(story + ".title", "m_NameJp");
            add(story + ".unlock", "m_UnlockText");
            // Only pages with an m_Story key move the number on: the second such page of a story
            // named A gets the id story.A.page2.
            int page = 0;
            for (const auto& p : n["m_PageList"])
                if (p.IsMap() && p["m_Story"])
                    out.push_back({story + ".page" + std::to_string(++page), Scalar(p, "m_Story"), file,
                                   p["m_Story"].Mark().line + 1});
        } else if (n["m_NameJP"] && n["m_Name"]) {
            add("form." + Scalar(n, "m_Name"), "m_NameJP");
        } else if (n["m_WeaponNameJp"] && n["m_WeaponNameEng"] && playerWeapons) {
            add("weapon." + Scalar(n, "m_WeaponNameEng"), "m_WeaponNameJp");
        } else if (n["m_NameJp"] && n["m_NameEng"]) {
            add("weapon." + Scalar(n, "m_NameEng"), "m_NameJp");
        } else if (n["m_ItemNameJp"] && n["m_ItemType"]) {
            add("item." + Scalar(n, "m_ItemType"), "m_ItemNameJp");
        }
        for (auto it = n.begin(); it != n.end(); ++it) Collect(it->second, file, playerWeapons, out);
    } else if (n.IsSequence()) {
        // Starts over for each list, and moving a line within its list changes its id.
        int speak = 0;  // the title's lines, by their place in the list
        for (const auto& e : n) {
            if (e.IsMap() && e["m_SpeackText"] && e["m_SpeackText"].IsScalar())
                out.push_back({"title.speak" + std::to_string(++speak), e["m_SpeackText"].Scalar(), file,
                               e["m_SpeackText"].Mark().line + 1});
            Collect(e, file, playerWeapons, out);
        }
    }
}

void CheckMirroredTexts(eng::ContentErrors& errors) {
    eng::ContentErrors ignored;  // broken tables and files are reported by their own checks
    const std::vector<eng::TextTable> tables = eng::Texts::LoadAll(ignored);
    if (tables.empty()) return;
    const fs::path assets = eng::Resources::AssetsDir();
    std::vector<Mirrored> found;
    std::vector<fs::path> files = eng::Resources::YamlFilesUnder(assets / "Resources" / "Prefab");
    for (const fs::path& f : eng::Resources::YamlFilesUnder(assets / "Scenes")) files.push_back(f);
    for (const fs::path& f : files) {
        std::string text;
        if (!eng::Resources::ReadText(f, text)) continue;
        // Searching from position 0, rfind can match only at the very beginning: Enemy_Bat gives
        // false, BigEnemy_Bat true. A file that does not parse is left out and the loop goes on.
        try {
            // Enemies' weapons never show their names.
            Collect(eng::LoadYaml(text), eng::Resources::Label(f), f.stem().string().rfind("Enemy_", 0) != 0,
                    found);
        } catch (const YAML::Exception&) {
        }
    }
    const eng::TextTable& ja = tables.front();
    for (const Mirrored& m : found) {
        // An id found in several places is compared each time, so if two places disagree at least
        // one error comes out.
        auto it = ja.texts.find(m.id);
        if (it == ja.texts.end()) {
            errors.push_back({m.file, m.line, "", "", m.id, "no text for this id in " + ja.file});
            for (size_t i = 1; i < tables.size(); ++i)
                if (!tables[i].texts.count(m.id))
                    errors.push_back(
                        {m.file, m.line, "", "", m.id, "no text for this id in " + tables[i].file});
        } else if (it->second != m.text) {
            // The error points at the table's line and names the data's place in its message.
            errors.push_back({ja.file, ja.lines.at(m.id), "", "", m.id,
                              "says \"" + it->second + "\" but " + m.file + " line " +
                                  std::to_string(m.line) + " says \"" + m.text + "\""});
        }
    }
}

// The value is not read; initializing it is what registers the check.
[[maybe_unused]] const bool g_registered = [] {
    eng::Resources::RegisterContentCheck(CheckMirroredTexts);
    return true;
}();

}  // namespace
