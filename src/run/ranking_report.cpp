// The local ranking in the run report: the stored list, best first, with the run just ended
// marked, where this run entered (0: it did not, or no run ended yet), and whether the
// ranking is showing.
#include "base/player_data_manager.h"
#include "menus/ranking_panel.h"
#include "run/run_report.h"

namespace {
const bool kReport = purro::RegisterRunReport(96, [](YAML::Node& root) {
    const C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data) return;
    YAML::Node list(YAML::NodeType::Sequence);
    for (size_t i = 0; i < data->m_Ranking.size(); ++i) {
        const C_RankingEntry& e = data->m_Ranking[i];
        YAML::Node n;
        n["rank"] = static_cast<int>(i + 1);
        n["score"] = e.m_Score;
        n["floors"] = e.m_Floors;
        n["form"] = e.m_Form;
        n["date"] = e.m_Date;
        n["this_run"] = data->m_RankingThisRun == static_cast<int>(i);
        list.push_back(n);
    }
    YAML::Node ranking;
    ranking["entries"] = list;
    ranking["this_run_rank"] = data->m_RankingThisRun + 1;
    ranking["open"] = C_RankingPanel::Current() != nullptr;
    root["ranking"] = ranking;
});
}  // namespace
