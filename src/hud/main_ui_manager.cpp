#include "hud/main_ui_manager.h"

#include "base/player_names.h"
#include "characters/chara_manager.h"
#include "characters/chara_status.h"
#include "combat/gauge_sources.h"
#include "weapons/weapon_slot.h"

PURRO_REGISTER_COMPONENT(C_MainUIManager)
PURRO_REGISTER_COMPONENT(C_MenuUIManager)
PURRO_REGISTER_COMPONENT(C_UIManager)

namespace {

// The combat gauges show the main UI's player and find characters through the registry.
const bool kGaugeSources = [] {
    purro::SetGaugePlayerSource([]() -> eng::GameObject* {
        C_MainUIManager* ui = C_MainUIManager::_instance.get();
        if (!ui)
            if (eng::World* w = eng::World::CurrentOrNull()) ui = w->FindObjectOfType<C_MainUIManager>();
        return ui ? ui->m_PlayerObj.get() : nullptr;
    });
    purro::SetCharaFinder([](const std::string& name) -> eng::GameObject* {
        C_CharaManager* charas = C_CharaManager::_instance.get();
        if (!charas)
            if (eng::World* w = eng::World::CurrentOrNull()) charas = w->FindObjectOfType<C_CharaManager>();
        return charas ? charas->GetCharaObjSearch(name) : nullptr;
    });
    return true;
}();

// Puts a new display object under the container, keeping its world position; a UI element
// takes the place its template's rectangle gives it on the status canvas.
// Weapon panels of later slots stack below the first.
void Adopt(eng::GameObject* go, eng::GameObject* container, const eng::GameObject* tpl, int stackIndex = 0) {
    if (!container) return;
    go->transform()->SetParent(container->transform(), true);
    auto* rt = go->GetComponent<eng::RectTransform>();
    auto* tplRect = tpl ? tpl->GetComponent<eng::RectTransform>() : nullptr;
    if (!rt || !tplRect) return;
    auto* from = const_cast<eng::RectTransform*>(tplRect);
    eng::Vector2 at = from->anchoredPosition();
    at.y -= (from->size().y + C_MainUIManager::kPanelGap) * static_cast<float>(stackIndex);
    rt->SetAnchoredPosition(at);
}

}  // namespace

void C_MainUIManager::Start() {
    // The weapon panels show this manager's player while there is one, else the registry's.
    C_UI_WeaponStatus::s_PlayerObjSource = []() -> eng::GameObject* {
        if (eng::GameObject* shown = purro::GaugePlayer()) return shown;
        C_CharaManager* charas = C_CharaManager::_instance.get();
        return charas ? charas->GetCharaObjSearch(purro::kPlayerCharaName) : nullptr;
    };
    if (eng::GameObject* tpl = m_UICameraPrefab.get())
        m_UICamera = eng::Instantiate(tpl, eng::Vector3{0, 0, -10}, 0);
}

void C_MainUIManager::Update() {
    if (!m_PlayerObj) {
        C_CharaManager* charas = C_CharaManager::Instance();
        eng::GameObject* player = charas ? charas->GetCharaObjSearch(purro::kPlayerCharaName) : nullptr;
        if (!player) return;
        m_PlayerObj = player;
        InitUIObj();
        return;
    }
    // Evolutions add weapon points, broken armour takes some away: one panel per point.
    SyncWeaponPanels();
}

void C_MainUIManager::InitUIObj() {
    for (const C_UIObj& rec : m_UIObjPrefabList) {
        const eng::GameObject* tpl = rec.m_Obj.get();
        if (!tpl) continue;
        eng::GameObject* go = eng::Instantiate(tpl, kUIObjPos, 0);
        Adopt(go, m_CharaStatusUIAll.get(), tpl);
        go->SetActive(true);  // the scene keeps its templates switched off
        m_UIObjList.push_back({go});
    }
    SyncWeaponPanels();
}

void C_MainUIManager::SyncWeaponPanels() {
    auto* status = m_PlayerObj ? m_PlayerObj->GetComponent<C_CharaStatus>() : nullptr;
    const eng::GameObject* panelTpl = m_UIWeaponStatusPrefab.get();
    if (!status || !panelTpl) return;
    const size_t points = status->m_WeaponPointList.size();
    while (m_WeaponPanels.size() > points) {
        eng::Ref<eng::GameObject> gone = m_WeaponPanels.back();
        m_WeaponPanels.pop_back();
        std::erase_if(m_UIObjList, [&](const C_UIObj& o) { return o.m_Obj == gone.get(); });
        if (gone) eng::Destroy(gone.get());
    }
    while (m_WeaponPanels.size() < points) {
        const int i = static_cast<int>(m_WeaponPanels.size());
        eng::GameObject* go = eng::Instantiate(panelTpl, kWeaponStatusPos, 0);
        Adopt(go, m_CharaStatusUIAll.get(), panelTpl, i);
        if (auto* panel = go->GetComponent<C_UI_WeaponStatus>()) panel->m_WeaponSlotNum = i;
        else eng::Log::Error("C_MainUIManager: the weapon panel template has no C_UI_WeaponStatus");
        m_UIObjList.push_back({go});
        m_WeaponPanels.emplace_back(go);
    }
}
