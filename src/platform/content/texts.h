#pragma once
// The player-visible texts, one table per language under Resources/Texts/ (ja.yaml, en.yaml,
// ...), each a flat map from a text id to the text in that language:
//
//   title.start: ゲームスタート
//   result.score: "スコア {score}"      # {name} is filled by Format
//
// Labels name an id (RichText `textId`) and code asks for one (Texts::Get); both follow the
// current language at once. Adding a language is adding a table with a `language.name` id.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/content_error.h"

namespace eng {

struct TextTable {
    std::string language;  // the file's name without extension
    std::string file;      // as content errors name it
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, int, std::less<>> lines;  // id -> 1-based line in the file
};

class Texts {
public:
    // The language the game starts in, and the one every table is measured against.
    static constexpr const char* kDefaultLanguage = "ja";

    // Every table under the assets folder, the default language first, the rest by code.
    // Problems (unreadable file, not a flat map of strings, a duplicate id) are appended;
    // a broken table is left out.
    static std::vector<TextTable> LoadAll(ContentErrors& errors);
    static std::vector<TextTable> LoadFolder(const std::filesystem::path& folder, ContentErrors& errors);
    // Tables read when the assets folder has no Resources/Texts of its own: tests that build
    // small assets folders point it at the shipped tables. Empty (the default): none.
    static void SetFallbackFolder(std::filesystem::path folder);
    // Parses one table (tests and the loader).
    static TextTable Parse(const std::string& yamlText, const std::string& language,
                           const std::string& fileLabel, ContentErrors& errors);

    // Language codes of the loaded tables, default first.
    static std::vector<std::string> Languages();
    static const std::string& Language();
    // False (and no change) when there is no table for the code.
    static bool SetLanguage(const std::string& code);
    // Goes up whenever what Get returns may have changed (another language, reloaded tables).
    static unsigned Generation();

    // The text in the current language; the default language's when the current table lacks
    // it; the id itself (logged once) when no table has it.
    static std::string Get(std::string_view id);
    // The text with each {name} replaced by its value; unknown names stay as written.
    static std::string Format(std::string_view id,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> args);
    static std::string FillIn(std::string text,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> args);
    // The text in a given language, or null when that table lacks the id.
    static const std::string* Find(const std::string& language, std::string_view id);
    static bool Has(std::string_view id);
};

}  // namespace eng
