/*
 * Shows the saved ranking as a panel of rows over the current screen. Open makes or reuses a
 * panel, builds its rows from the player data and records it in a static reference that Current
 * reads. Close clears that reference, returns the focus and destroys the object.
 */
#include "menus/ranking_panel.h"

#include "base/player_data_manager.h"
#include "base/shown_text.h"
#include "platform/content/texts.h"

PURRO_REGISTER_COMPONENT(C_RankingPanel)
PURRO_REGISTER_COMPONENT(C_RankingRow)
PURRO_REGISTER_COMPONENT(C_RankingButton)

namespace {
// A function-local static is built on first use, so it does not depend on initialisation order
// between source files.
eng::Ref<C_RankingPanel>& OpenPanel() {
    static eng::Ref<C_RankingPanel> open;
    return open;
}

void SetLabel(const eng::Ref<eng::RichText>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

// A panel that is already open is returned as it stands, so a second press does not stack another
// one.
C_RankingPanel* C_RankingPanel::Open(const eng::PrefabRef& panel) {
    if (C_RankingPanel* open = Current()) return open;
    eng::GameObject* tpl = panel.get();
    if (!tpl) {
        eng::Log::Error("C_RankingPanel: no ranking template \"" + panel.path + "\"");
        return nullptr;
    }
    eng::UISystem* ui = eng::UISystem::Current();
    // Read before the panel is created, because the panel takes the focus while it is open.
    eng::GameObject* opener = ui ? ui->currentSelectedGameObject() : nullptr;
    eng::GameObject* go = eng::Instantiate(tpl);
    auto* p = go->GetComponent<C_RankingPanel>();
    if (!p) {
        eng::Log::Error("C_RankingPanel: the template \"" + panel.path + "\" carries no C_RankingPanel");
        eng::Destroy(go);
        return nullptr;
    }
    p->m_Opener = opener;
    // Built at once, so the panel shows its rows on its first frame.
    p->BuildRows();
    OpenPanel() = eng::Ref<C_RankingPanel>(p);
    return p;
}

C_RankingPanel* C_RankingPanel::Current() {
    eng::Ref<C_RankingPanel>& open = OpenPanel();
    // An object waiting to be destroyed counts as closed, so Open can make a new one in the same
    // frame.
    return open && !open->gameObject()->destroyPending() ? open.get() : nullptr;
}

void C_RankingPanel::Start() {
    if (m_Rows.empty()) BuildRows();
}

void C_RankingPanel::BuildRows() {
    for (auto& row : m_Rows)
        if (row) eng::Destroy(row.get());
    m_Rows.clear();
    const C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    const std::vector<C_RankingEntry> none;
    const std::vector<C_RankingEntry>& list = data ? data->m_Ranking : none;
    // Set before the template check, so the empty notice is right even when no row can be built.
    if (m_EmptyObj) m_EmptyObj->SetActive(list.empty());
    eng::GameObject* tpl = m_RowPrefab.get();
    if (!tpl) {
        if (!list.empty()) eng::Log::Error("C_RankingPanel: no row template \"" + m_RowPrefab.path + "\"");
        return;
    }
    eng::Transform* parent = m_RowParent ? m_RowParent->transform() : transform();
    for (size_t i = 0; i < list.size(); ++i) {
        const C_RankingEntry& e = list[i];
        eng::GameObject* go = eng::Instantiate(tpl);
        go->transform()->SetParent(parent, false);
        // Rows run downwards: with a spacing of 40, index 2 sits at y = -80 and shows rank 3.
        go->transform()->SetLocalPosition({0, -kRowSpacing * static_cast<float>(i), 0});
        // Recorded before the component check, so a rebuild also destroys a row without
        // C_RankingRow.
        m_Rows.emplace_back(go);
        auto* row = go->GetComponent<C_RankingRow>();
        if (!row) continue;
        SetLabel(row->m_Rank, std::to_string(i + 1));
        SetLabel(row->m_Score, std::to_string(e.m_Score));
        SetLabel(row->m_Floors, std::to_string(e.m_Floors));
        SetLabel(row->m_Form, purro::FormNameByName(e.m_Form));
        SetLabel(row->m_Date, e.m_Date);
        if (row->m_ThisRunObj)
            row->m_ThisRunObj->SetActive(data && data->m_RankingThisRun == static_cast<int>(i));
    }
}

void C_RankingPanel::Close() {
    // Cleared only if it still points here; closing another instance leaves the open one
    // registered.
    if (OpenPanel().get() == this) OpenPanel() = {};
    if (auto* ui = eng::UISystem::Current(); ui && m_Opener) ui->SetSelectedGameObject(m_Opener.get());
    eng::Destroy(gameObject());
}
