// The layer check on copies of the source tree: the tree as it is passes, and one include that
// goes up an order (engine or game, or from the engine into the game) fails it, named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "play/run_binary.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

testing_support::RunResult CheckLayers(const fs::path& src) {
    return testing_support::RunCommand("python3 '" PURRO_SOURCE_DIR "/scripts/check-layers' '" +
                                       src.string() + "' 2>&1");
}

TEST(LayerCheck, TheSourceTreePasses) {
    auto r = CheckLayers(fs::path(PURRO_SOURCE_DIR) / "src");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(LayerCheck, OneUpwardIncludeFailsItAndIsNamed) {
    struct Case {
        const char* file;
        const char* include;
    } cases[] = {
        // The object model sits below the content that loads into it.
        {"platform/core/math.h", "platform/content/resources.h"},
        {"platform/core/world_scenes.cpp", "platform/content/reflect.h"},
        {"platform/content/settings.cpp", "platform/app/app.h"},
        {"platform/render/color.h", "platform/input/input.h"},
        {"platform/ui/canvas.h", "platform/input/input.h"},
        {"base/singleton.h", "menus/title.h"},
        // The engine never includes the game.
        {"platform/core/log.h", "base/singleton.h"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir("layers");
        const fs::path src = dir / "src";
        fs::copy(fs::path(PURRO_SOURCE_DIR) / "src", src, fs::copy_options::recursive);
        std::ofstream(src / c.file, std::ios::app) << "\n#include \"" << c.include << "\"\n";
        auto r = CheckLayers(src);
        EXPECT_EQ(r.exitCode, 1) << c.file << " + " << c.include << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(c.file) + " includes "), std::string::npos)
            << c.file << " + " << c.include << "\n"
            << r.output;
    }
}

}  // namespace
