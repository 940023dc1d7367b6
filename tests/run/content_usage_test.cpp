/*
 * Checks the scan that gathers component type names from the YAML of an assets folder, and the
 * list of game components that the scan leaves unnamed. Each test writes its own small folder, so
 * the expected names follow from the text in the test alone.
 */
#include "run/content_usage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace {

bool Lists(const std::vector<purro::UnusedComponent>& unused, const std::string& name) {
    return std::any_of(unused.begin(), unused.end(), [&](const auto& u) { return u.name == name; });
}

}  // namespace

TEST(ContentUsage, TypeKeysAreReadInBlockAndFlowFormsButNotInComments) {
    testing_support::TempDir assets("content-usage");
    // The commented entry has the same form as the live block entry above it, so a plain search
    // for the key would count it.
    assets.Write("Scenes/S_A.yaml",
                 "objects:\n  - name: A\n    components:\n      - type: C_HPBar\n"
                 "      - {type: C_RotateTransform, m_Speed: 1}\n"
                 "      # - type: C_TargetRotate\n");
    assets.Write("Resources/Prefab/B.yaml",
                 "name: B\ncomponents:\n  - {type: SpriteRenderer, sprite: \"x:y\"}\n");
    const auto used = purro::ComponentTypesInContent(assets.path());
    EXPECT_TRUE(used.count("C_HPBar"));
    EXPECT_TRUE(used.count("C_RotateTransform"));
    EXPECT_TRUE(used.count("SpriteRenderer"));
    EXPECT_FALSE(used.count("C_TargetRotate")) << "a commented line names nothing";
}

TEST(ContentUsage, GameComponentsThatNoContentNamesAreListedAndEngineOnesNever) {
    testing_support::TempDir assets("content-usage");
    assets.Write("Scenes/S_A.yaml", "objects:\n  - name: A\n    components:\n      - type: C_HPBar\n");
    const auto unused = purro::UnusedGameComponents(assets.path());
    EXPECT_FALSE(Lists(unused, "C_HPBar")) << "named by the scene";
    // The scene names neither this type nor the two below, so being unnamed is not enough: a type
    // must also belong to the game to be listed.
    EXPECT_TRUE(Lists(unused, "C_RotateTransform")) << "a game behaviour nothing names";
    EXPECT_FALSE(Lists(unused, "SpriteRenderer")) << "the engine's own types are not the game's";
    EXPECT_FALSE(Lists(unused, "Rigidbody2D"));
}
