// Fields that name an audio clip must name one that exists.
#include "platform/content/reflect.h"
#include "platform/audio/synth_cache.h"
#include "platform/content/resources.h"

namespace eng {
namespace {
[[maybe_unused]] const bool g_clipCheck = [] {
    ResourceCheckers::Register("clip", [](const std::string& path) -> std::string {
        if (Resources::FindFile(path, {".sfx", ".mml", ".wav", ".ogg"}).empty())
            return "reference to a missing audio clip '" + path + "'";
        return {};
    });
    // Effects are synthesized when first loaded: before the scene that names them plays.
    Resources::RegisterPreloader(
        "clip", [](const std::string& path) { SynthCache::Get(Resources::AssetsDir().string(), path); });
    Resources::RegisterPreloadExtensions("clip", {".sfx", ".mml", ".wav", ".ogg"});
    return true;
}();
}  // namespace
}  // namespace eng
