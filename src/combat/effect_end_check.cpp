// `purro check`: an effect template whose particles stop must also go away. A particle system
// that has stopped and shows nothing is still an object of the scene; one left at every hit or
// death piles up for the whole run.
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <string>

#include "combat/rotators.h"
#include "platform/engine.h"
#include "platform/graphics/particles.h"

namespace {

bool EndsItself(const eng::GameObject& root) {
    if (root.GetComponent<EffectEndDestroy>()) return true;
    for (const auto& ender : EffectEndDestroy::OtherEnders())
        if (ender(root)) return true;
    return false;
}

// The line of the root's first particle system in the file, for the message (0 if unknown).
int ParticleLine(const std::filesystem::path& file) {
    try {
        YAML::Node doc = YAML::LoadFile(file.string());
        for (const auto& c : doc["components"])
            if (c["type"] && c["type"].as<std::string>() == "ParticleSystem") return c.Mark().line + 1;
    } catch (const YAML::Exception&) {
        // A broken file is reported by the template load itself.
    }
    return 0;
}

void CheckEffectEnds(eng::ContentErrors& errors) {
    const std::filesystem::path resources = eng::Resources::AssetsDir() / "Resources";
    std::error_code ec;
    for (const auto& file : eng::Resources::YamlFilesUnder(resources / "Prefab")) {
        std::string path =
            std::filesystem::relative(file, resources, ec).replace_extension().generic_string();
        auto t = eng::Resources::LoadTemplate(path);
        if (!t || !t->root()) continue;
        const eng::GameObject& root = *t->root();
        bool stops = false;
        for (auto* ps : root.GetComponents<eng::ParticleSystem>()) stops |= !ps->looping();
        if (!stops || EndsItself(root)) continue;
        errors.push_back({eng::Resources::Label(file), ParticleLine(file), root.name(), "ParticleSystem",
                          "looping",
                          "a one-shot effect that never ends: its particles stop but the object stays; "
                          "add EffectEndDestroy"});
    }
}

const bool kCheck = [] {
    eng::Resources::RegisterContentCheck(CheckEffectEnds);
    return true;
}();

}  // namespace
