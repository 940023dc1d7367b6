#pragma once
// The local ranking over whatever screen opened it (the result screen, the title menu): the
// ten best runs with rank, score, floors cleared, form and date, the run just ended marked.
// It takes the focus while open and gives it back to the opener when closed (its button,
// Escape or a pad's B).
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

class C_RankingPanel : public eng::Component {
    PURRO_COMPONENT(C_RankingPanel)
public:
    static constexpr float kRowSpacing = 40;
    eng::PrefabRef m_RowPrefab;
    eng::Ref<eng::GameObject> m_RowParent;
    eng::Ref<eng::GameObject> m_EmptyObj;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_RowPrefab);
        PURRO_FIELD(m_RowParent);
        PURRO_FIELD(m_EmptyObj);
    }
    template <class V>
    static void Methods(V& v) {
        v("Close", &C_RankingPanel::Close);
    }

    // Opens the panel from its template; null when the template is missing (logged).
    static C_RankingPanel* Open(const eng::PrefabRef& panel);
    // The panel open now, or null.
    static C_RankingPanel* Current();

    void Start() override;
    void Close();
    // Rows shown, for tests: one per ranked run.
    int RowCount() const { return static_cast<int>(m_Rows.size()); }

private:
    void BuildRows();
    std::vector<eng::Ref<eng::GameObject>> m_Rows;
    eng::Ref<eng::GameObject> m_Opener;
};

// One row of the ranking; the panel fills it.
class C_RankingRow : public eng::Component {
    PURRO_COMPONENT(C_RankingRow)
public:
    eng::Ref<eng::RichText> m_Rank;
    eng::Ref<eng::RichText> m_Score;
    eng::Ref<eng::RichText> m_Floors;
    eng::Ref<eng::RichText> m_Form;
    eng::Ref<eng::RichText> m_Date;
    eng::Ref<eng::GameObject> m_ThisRunObj;  // shown on the run just ended
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Rank);
        PURRO_FIELD(m_Score);
        PURRO_FIELD(m_Floors);
        PURRO_FIELD(m_Form);
        PURRO_FIELD(m_Date);
        PURRO_FIELD(m_ThisRunObj);
    }
};

// A button that opens the ranking (the title menu's).
class C_RankingButton : public eng::Component {
    PURRO_COMPONENT(C_RankingButton)
public:
    eng::PrefabRef m_RankingPanel;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_RankingPanel);
    }
    template <class V>
    static void Methods(V& v) {
        v("OpenRanking", &C_RankingButton::OpenRanking);
    }
    void OpenRanking() { C_RankingPanel::Open(m_RankingPanel); }
};
