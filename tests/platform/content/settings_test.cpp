/*
 * Loads small settings texts one after another into the static Settings and compares, for each,
 * either the value then read back or the single error with its file and line.
 */
#include "platform/content/settings.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

// The debug switches of settings.yaml: each one known and true or false, else a message with
// its line.
TEST(SettingsDebug, SwitchesAreKnownAndTrueOrFalse) {
    struct Case {
        const char* what;
        const char* yaml;
        int line;  // of the problem; 0: none
        const char* value;
    } cases[] = {
        {"on", "tags: []\ndebug:\n  player_unhurt: true\n", 0, "true"},
        {"off", "tags: []\ndebug:\n  player_unhurt: false\n", 0, "false"},
        {"absent", "tags: []\n", 0, ""},
        {"not a switch", "tags: []\ndebug:\n  player_unhurt: sometimes\n", 3, ""},
        {"unknown switch", "tags: []\ndebug:\n  god_mode: true\n", 3, ""},
        {"not a mapping", "tags: []\ndebug: [player_unhurt]\n", 2, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ContentErrors errors;
        Settings::LoadFromText(k.yaml, "settings.yaml", errors);
        // value is compared only for rows without a problem; a switch left out reads as an empty
        // string, not "false".
        if (k.line == 0) {
            EXPECT_TRUE(errors.empty()) << errors.front().ToString();
            EXPECT_EQ(Settings::String("debug.player_unhurt"), k.value);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].line, k.line);
            EXPECT_EQ(errors[0].file, "settings.yaml");
        }
    }
    Settings::ResetToDefaults();
}
