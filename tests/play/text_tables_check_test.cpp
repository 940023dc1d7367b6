// `purro check` over a copy of the shipped assets with one fault in the texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "play/run_binary.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::ReadText;

namespace {

// Swaps the first occurrence only and writes the whole file back. The assert catches a case whose
// text is no longer in the assets; it leaves this helper, not the calling test, and the file stays
// as it was.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = ReadText(p);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << p;
    text.replace(at, from.size(), to);
    std::ofstream(p) << text;
}

}  // namespace

// The untouched assets must pass first. After that, a failure of an edited copy can be put down to
// the one edit made in it.
TEST(TextTablesCheck, ShippedTablesPassAndEachFaultIsNamed) {
    struct Case {
        const char* name;
        const char* file;
        const char* from;
        const char* to;
        // Each of these strings must turn up somewhere in the output: the file at fault, the id,
        // and for some cases the kind of fault.
        std::vector<std::string> expected;
    };
    // The table edits include the line's newline, so an empty replacement removes the whole entry
    // instead of leaving a blank line. The last case changes a scene instead: its label asks for
    // menu.customise while the tables still hold menu.custom.
    const Case cases[] = {
        {"an id the English table lacks",
         "Resources/Texts/en.yaml",
         "menu.custom: Custom\n",
         "",
         {"Resources/Texts/en.yaml", "menu.custom", "no text for this id"}},
        {"an English text wider than its button",
         "Resources/Texts/en.yaml",
         "menu.custom: Custom\n",
         "menu.custom: Customise Purro's Evolutions\n",
         {"Scenes/S_TitleMenu.yaml", "menu.custom", "the en text", "does not fit"}},
        {"a code-filled line wider than its label",
         "Resources/Texts/en.yaml",
         "talk.swipe_hint: Swipe the screen to move\n",
         "talk.swipe_hint: Swipe anywhere on the screen to move Purro left and right through the network\n",
         {"Resources/Texts/labels.yaml", "MessageWindow/Text", "talk.swipe_hint", "does not fit"}},
        {"a form renamed in the data only",
         "Resources/Prefab/Evolution/CharaManager.yaml",
         "m_NameJP: キングプロ",
         "m_NameJP: おうさまプロ",
         {"Resources/Texts/ja.yaml", "form.Purro_King", "おうさまプロ"}},
        {"a label naming an id no table has",
         "Scenes/S_TitleMenu.yaml",
         "textId: menu.custom",
         "textId: menu.customise",
         {"Scenes/S_TitleMenu.yaml:", "menu.customise"}},
    };
    auto shipped = testing_support::RunPurro(std::string("check --assets '") + PURRO_SOURCE_ASSETS + "'");
    EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
    for (const Case& c : cases) {
        // A fresh copy for every case keeps faults from piling up and leaves the source assets
        // untouched.
        testing_support::TempDir copy("textcheck");
        fs::copy(PURRO_SOURCE_ASSETS, copy.path() / "assets", fs::copy_options::recursive);
        Replace(copy.path() / "assets" / c.file, c.from, c.to);
        auto r = testing_support::RunPurro("check --assets '" + (copy.path() / "assets").string() + "'");
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.output;
        for (const std::string& e : c.expected)
            EXPECT_NE(r.output.find(e), std::string::npos) << c.name << ": " << e << "\n" << r.output;
    }
}
