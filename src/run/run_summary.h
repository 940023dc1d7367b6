#pragma once
// What happened in a run, for the result screen and the report: time played (game time, pauses
// and the result screen left out), enemies and bosses defeated, what ended it, coins and
// Purronomin collected, evolutions; and which of those beat the best of the earlier runs,
// kept in the save under m_RunBests.
#include <array>
#include <string>

#include "combat/player_hit.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace eng {
class SaveData;
}

struct RunSummary {
    // The figures that keep a best, in the order the screen lists them.
    enum Figure { Time, Enemies, Bosses, Coins, Purronomin, Evolutions, kFigures };
    static constexpr const char* kBestsKey = "m_RunBests";

    std::array<float, kFigures> figures{};
    std::array<bool, kFigures> newRecord{};
    purro::PlayerHit::Kind cause = purro::PlayerHit::Kind::None;
    std::string causeSource;

    static const char* FigureName(Figure f);
    // The run as it stands now.
    static RunSummary Now();
    // Marks what beats the bests the run started with and keeps the new bests in `store`.
    void MarkRecords(eng::SaveData& store, const std::string& label);
    // The shown texts: "3:05", the cause line ("落とし穴に落ちた").
    std::string Value(Figure f) const;
    std::string CauseText() const;
    // The line the share button puts on the clipboard.
    static std::string ShareLine(int score, int floor, const std::string& formName);

    // Game time of the current run, and the summary of its last end.
    static float& RunSeconds();
    static RunSummary& Last();
    // The last share of the run: the line, and whether it reached a clipboard.
    struct Shared {
        std::string line;
        bool copied = false;
    };
    static Shared& LastShare();
};

// The result screen's summary panel.
class C_RunSummaryUI : public eng::Component {
    PURRO_COMPONENT(C_RunSummaryUI)
public:
    struct C_Row {
        std::string m_Figure;  // a RunSummary figure by name, or "Cause"
        eng::Ref<eng::RichText> m_Value;
        eng::Ref<eng::GameObject> m_NewMark;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Figure);
            PURRO_FIELD(m_Value);
            PURRO_FIELD(m_NewMark);
        }
    };
    std::vector<C_Row> m_Rows;
    eng::Ref<eng::RichText> m_ShareStatus;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Rows);
        PURRO_FIELD(m_ShareStatus);
    }
    void Show(const RunSummary& s);
    void SetShareStatus(const std::string& text);
};
