/*
 * Collects a run's figures, measures them against the stored bests and shows them in the result
 * screen's rows. The run start clears the clock and the last summary and loads the bests to
 * compare with. When the result screen opens, Now reads the other subsystems' counters,
 * MarkRecords sets the record flags and writes the bests back, and Show fills the rows. The copy
 * in Last serves the run report, whose run_seconds comes from the running clock instead.
 */
#include "run/run_summary.h"

#include <yaml-cpp/yaml.h>

#include <cmath>

#include "base/player_data_manager.h"
#include "base/shown_text.h"
#include "characters/chara_obj.h"
#include "enemies/enemy_report.h"
#include "evolution/evolution_step.h"
#include "items/item_counts.h"
#include "platform/content/texts.h"
#include "platform/content/yaml_limits.h"
#include "platform/save/save_data.h"
#include "run/run_report.h"

PURRO_REGISTER_COMPONENT(C_RunSummaryUI)

namespace {

// The bests before this run, read once when it starts: a continue's second end is measured
// against them too, not against its own first end.
std::array<float, RunSummary::kFigures>& BestsAtStart() {
    static std::array<float, RunSummary::kFigures> bests{};
    return bests;
}

// A missing key, or a figure missing from the map, leaves a best at 0. Negative and non-finite
// values are ignored one by one, but a text that does not parse or a value that is no number
// discards the whole set.
std::array<float, RunSummary::kFigures> ReadBests(eng::SaveData& store, const std::string& label) {
    std::array<float, RunSummary::kFigures> bests{};
    if (!store.HasKey(RunSummary::kBestsKey)) return bests;
    const std::string text = store.LoadString(RunSummary::kBestsKey);
    try {
        YAML::Node n = eng::LoadYaml(text);
        // Thrown so that well-formed YAML of another shape takes the same path as a parse error.
        if (!n.IsMap()) throw YAML::Exception(n.Mark(), "not a map");
        for (int f = 0; f < RunSummary::kFigures; ++f)
            if (const YAML::Node v = n[RunSummary::FigureName(static_cast<RunSummary::Figure>(f))]) {
                const float x = v.as<float>();
                if (std::isfinite(x) && x >= 0) bests[f] = x;
            }
    } catch (const YAML::Exception& e) {
        eng::Log::Error(label + " (key " + RunSummary::kBestsKey + "): unreadable bests (" + e.msg +
                        "); the records start over");
        // Returns a fresh set, not `bests`, which may already hold figures read before the
        // failure.
        return {};
    }
    return bests;
}

// A run starts with a clean summary and the records as they stood.
class SummaryPart : public RunStatePart {
public:
    void RunStart() override {
        RunSummary::RunSeconds() = 0;
        RunSummary::Last() = RunSummary{};
        RunSummary::LastShare() = {};
        BestsAtStart() =
            ReadBests(eng::SaveData::Default(), eng::SaveData::Default().File().filename().string());
    }
};
// Must stand above kPart: statics in one file are built in order, so the part exists by the time
// it is registered.
SummaryPart g_part;
const bool kPart = RunStatePart::Register(g_part);

// Drops the fraction and has no hours: 125.9 gives "2:05" and 3700 gives "61:40".
std::string Clock(float seconds) {
    const int s = static_cast<int>(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

// The summary of the last end, for scripts.
const bool kReport = purro::RegisterRunReport(97, [](YAML::Node& root) {
    const RunSummary& s = RunSummary::Last();
    YAML::Node n;
    for (int f = 0; f < RunSummary::kFigures; ++f) {
        const auto fig = static_cast<RunSummary::Figure>(f);
        // Time keeps its fraction in the report; the other figures are counts held as floats.
        n[RunSummary::FigureName(fig)] = f == RunSummary::Time ? s.figures[f] : std::round(s.figures[f]);
    }
    n["cause"] = purro::PlayerHitKindName(s.cause);
    n["cause_source"] = s.causeSource;
    YAML::Node records(YAML::NodeType::Sequence);
    for (int f = 0; f < RunSummary::kFigures; ++f)
        if (s.newRecord[f]) records.push_back(RunSummary::FigureName(static_cast<RunSummary::Figure>(f)));
    n["new_records"] = records;
    n["run_seconds"] = RunSummary::RunSeconds();
    root["summary"] = n;
    YAML::Node share;
    share["line"] = RunSummary::LastShare().line;
    share["copied"] = RunSummary::LastShare().copied;
    root["share"] = share;
});

}  // namespace

const char* RunSummary::FigureName(Figure f) {
    switch (f) {
        case Time: return "time";
        case Enemies: return "enemies";
        case Bosses: return "bosses";
        case Coins: return "coins";
        case Purronomin: return "purronomin";
        case Evolutions: return "evolutions";
        case kFigures: break;
    }
    return "";
}

float& RunSummary::RunSeconds() {
    static float seconds = 0;
    return seconds;
}

RunSummary& RunSummary::Last() {
    static RunSummary last;
    return last;
}

RunSummary::Shared& RunSummary::LastShare() {
    static Shared shared;
    return shared;
}

RunSummary RunSummary::Now() {
    RunSummary s;
    s.figures[Time] = RunSeconds();
    const int all = C_CharaObj::Stats().enemiesDefeated;
    int bosses = 0;
    // Bosses are told apart by "Boss" in the kind's name and taken out of the total: 12 defeats, 2
    // of them of such kinds, give 10 enemies and 2 bosses. A boss kind without that word would
    // count as an enemy.
    for (const auto& [kind, k] : purro::enemies::Kinds())
        if (kind.find("Boss") != std::string::npos) bosses += k.defeated;
    s.figures[Enemies] = static_cast<float>(all - bosses);
    s.figures[Bosses] = static_cast<float>(bosses);
    s.figures[Coins] = static_cast<float>(ItemCounts::Run().coins);
    s.figures[Purronomin] = static_cast<float>(ItemCounts::Run().purronomin);
    s.figures[Evolutions] = static_cast<float>(evolution::EvolvedThisRun().size());
    s.cause = purro::PlayerHit::Last().kind;
    s.causeSource = purro::PlayerHit::Last().source;
    return s;
}

// Works with two baselines: flags compare with the bests from the run's start, while the stored
// value grows from what the store holds now. With a starting best of 100 seconds, a first end at
// 120 is a record and stores 120; a second end at 150 after a continue is again measured against
// 100 and stores 150.
void RunSummary::MarkRecords(eng::SaveData& store, const std::string& label) {
    const auto& before = BestsAtStart();
    std::array<float, kFigures> kept = ReadBests(store, label);
    YAML::Emitter e;
    e << YAML::Flow << YAML::BeginMap;
    for (int f = 0; f < kFigures; ++f) {
        // Whole seconds, so that a run as long as the best is no record by a frame.
        const float mine = f == Time ? std::floor(figures[f]) : figures[f];
        // A figure of 0 is no record, even when nothing has been stored yet. A time of 90.8 counts
        // as 90 and does not beat a best of 90.
        newRecord[f] = mine > 0 && mine > before[f];
        kept[f] = std::max(kept[f], mine);
        e << YAML::Key << FigureName(static_cast<Figure>(f)) << YAML::Value << kept[f];
    }
    e << YAML::EndMap;
    store.SaveString(kBestsKey, e.c_str());
}

std::string RunSummary::Value(Figure f) const {
    if (f == Time) return Clock(figures[f]);
    return std::to_string(static_cast<int>(std::lround(figures[f])));
}

std::string RunSummary::CauseText() const {
    using K = purro::PlayerHit::Kind;
    switch (cause) {
        case K::Pit: return eng::Texts::Get("summary.cause_pit");
        case K::Wall: return eng::Texts::Get("summary.cause_wall");
        case K::Hazard: return eng::Texts::Get("summary.cause_hazard");
        case K::Enemy: {
            // The boss text is tried first, then the enemy text, then a general phrase, so a
            // source without a text of its own still gives a full sentence.
            const std::string boss = "boss." + causeSource, enemy = "enemy." + causeSource;
            const std::string name = eng::Texts::Has(boss)    ? eng::Texts::Get(boss)
                                     : eng::Texts::Has(enemy) ? eng::Texts::Get(enemy)
                                                              : eng::Texts::Get("summary.an_enemy");
            return eng::Texts::Format("summary.cause_enemy", {{"enemy", name}});
        }
        case K::None: break;
    }
    return eng::Texts::Get("summary.cause_none");
}

std::string RunSummary::ShareLine(int score, int floor, const std::string& formName) {
    return eng::Texts::Format(
        "share.line",
        {{"score", std::to_string(score)}, {"floor", std::to_string(floor)}, {"form", formName}});
}

// A row whose m_Figure matches no known name gets an empty text and a hidden mark. The cause row
// has no record to show.
void C_RunSummaryUI::Show(const RunSummary& s) {
    for (const C_Row& row : m_Rows) {
        std::string value;
        bool record = false;
        if (row.m_Figure == "cause") {
            value = s.CauseText();
        } else {
            for (int f = 0; f < RunSummary::kFigures; ++f)
                if (row.m_Figure == RunSummary::FigureName(static_cast<RunSummary::Figure>(f))) {
                    value = s.Value(static_cast<RunSummary::Figure>(f));
                    record = s.newRecord[f];
                }
        }
        if (row.m_Value) row.m_Value->SetText(value);
        if (row.m_NewMark) row.m_NewMark->SetActive(record);
    }
    // Clears the message of an earlier share, which would otherwise still stand when the screen
    // opens again after a continue.
    SetShareStatus("");
}

void C_RunSummaryUI::SetShareStatus(const std::string& text) {
    if (m_ShareStatus) m_ShareStatus->SetText(text);
}
