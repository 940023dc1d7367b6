/*
 * Works out which stories the current run unlocked by noting the length of the player's unlock
 * list when the run starts and returning the entries past that mark, also for the run report.
 */
#include "story/story_unlock.h"

#include "base/player_data_manager.h"
#include "run/run_report.h"

namespace story_unlock {

namespace {
size_t g_unlockedAtRunStart = 0;
}  // namespace

std::vector<std::string> UnlockedThisRun() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data) return {};
    const auto& all = data->m_UnlockStoryList;
    // If the list is now shorter than the mark, say 3 entries against 5, the clamp makes the
    // result empty instead of reading past the end.
    size_t from = std::min(g_unlockedAtRunStart, all.size());
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

namespace {

struct UnlocksPart : RunStatePart {
    void RunStart() override {
        if (C_PlayerDataManager* data = C_PlayerDataManager::Instance())
            g_unlockedAtRunStart = data->m_UnlockStoryList.size();
    }
} g_part;
const bool kPart = RunStatePart::Register(g_part);

const bool kReport = purro::RegisterRunReport(90, [](YAML::Node& root) {
    YAML::Node list(YAML::NodeType::Sequence);
    for (const auto& name : UnlockedThisRun()) list.push_back(name);
    root["stories_unlocked"] = list;
});

}  // namespace

}  // namespace story_unlock
