// The run report's progression figures: what was collected, the forms reached and the stories
// unlocked in this run.
#include "evolution/evolution_step.h"
#include "items/item_counts.h"
#include "run/run_report.h"
#include "story/story_unlock.h"

namespace {

const bool kItems = purro::RegisterRunReport(70, [](YAML::Node& root) {
    const ItemCounts& c = ItemCounts::Run();
    YAML::Node items(YAML::NodeType::Map);
    items["coins"] = c.coins;
    items["purronomin"] = c.purronomin;
    items["potions"] = c.potions;
    root["items"] = items;
});

const bool kEvolutions = purro::RegisterRunReport(80, [](YAML::Node& root) {
    YAML::Node list(YAML::NodeType::Sequence);
    for (const auto& name : evolution::EvolvedThisRun()) list.push_back(name);
    root["evolutions"] = list;
});

const bool kStories = purro::RegisterRunReport(90, [](YAML::Node& root) {
    YAML::Node list(YAML::NodeType::Sequence);
    for (const auto& name : story_unlock::UnlockedThisRun()) list.push_back(name);
    root["stories_unlocked"] = list;
});

}  // namespace
