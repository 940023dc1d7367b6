#include "menus/evo_status_menu.h"

#include <cmath>

#include "characters/chara_manager.h"
#include "base/player_data_manager.h"
#include "menus/menu_scenes.h"

PURRO_REGISTER_COMPONENT(C_EvoCharaScrollbar)
PURRO_REGISTER_COMPONENT(C_CharaEvoListButtonMaster)
PURRO_REGISTER_COMPONENT(C_EvoCharaButton)
PURRO_REGISTER_COMPONENT(C_EvoStatusMenu)
PURRO_REGISTER_COMPONENT(C_EvoStatusMenuMain)

void C_EvoCharaButton::EvoCharaButtonPush() {
    if (m_UnKnownObj && m_UnKnownObj->activeSelf()) return;
    auto* data = C_PlayerDataManager::Instance();
    auto* charas = C_CharaManager::Instance();
    if (data && charas)
        data->SetNowCharaEvolution(
            charas->GetEvolutionCharaDataBase().GetEvolutionCharaSearchName(m_EvoName));
    MenuSceneChange("S_EvoStatusMenu");
}

void C_EvoStatusMenu::ReturnToCustomMenu() {
    MenuSceneChange("S_CustomMenu");
}

void C_EvoStatusMenuMain::Start() {
    MenuHidePickUps();
    auto* data = C_PlayerDataManager::Instance();
    if (!data) return;
    data->m_PlayerEvolutionStatus =
        m_PlayerObj ? m_PlayerObj->GetComponent<C_CharaEvolutionStatus>() : nullptr;
    data->PlayerEvolutionStatusNowEvoSet();
}

void C_CharaEvoListButtonMaster::Start() {
    auto* charas = C_CharaManager::Instance();
    auto* data = C_PlayerDataManager::Instance();
    eng::GameObject* columnTpl = m_EvoCharaScrollViewPrefabObj.get();
    eng::GameObject* buttonTpl = m_EvoCharaButtonPrefabObj.get();
    if (!charas || !data) return;
    if (!columnTpl || !buttonTpl) {
        eng::Log::Error("C_CharaEvoListButtonMaster: missing column or button template (\"" +
                        m_EvoCharaScrollViewPrefabObj.path + "\", \"" + m_EvoCharaButtonPrefabObj.path +
                        "\")");
        return;
    }
    const auto& master = charas->GetEvolutionCharaDataBase();
    const auto& blocks = charas->GetNextChartNameBlock();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& block = blocks[i];
        eng::GameObject* column = eng::Instantiate(columnTpl, eng::Vector3{}, 0);
        column->transform()->SetParent(transform(), false);
        column->transform()->SetLocalPosition({kColumnSpacing * static_cast<float>(i), 0, 0});
        auto* bar = column->GetComponent<C_EvoCharaScrollbar>();
        if (!bar) {
            eng::Log::Error("C_CharaEvoListButtonMaster: the column template carries no C_EvoCharaScrollbar");
            continue;
        }
        if (bar->m_BlockNameText) bar->m_BlockNameText->SetText(block.m_Name);
        float sum = 0;
        for (const auto& name : block.m_NextCharaNameList)
            if (const auto* f = master.GetEvolutionCharaSearchName(name)) sum += f->m_Rate;
        for (size_t j = 0; j < block.m_NextCharaNameList.size(); ++j) {
            eng::GameObject* go = eng::Instantiate(buttonTpl, eng::Vector3{}, 0);
            go->transform()->SetParent(
                bar->m_CharaScrollbarPoint ? bar->m_CharaScrollbarPoint->transform() : nullptr, false);
            go->transform()->SetLocalPosition({0, -kButtonSpacing * static_cast<float>(j), 0});
            auto* button = go->GetComponent<C_EvoCharaButton>();
            const auto* form = master.GetEvolutionCharaSearchName(block.m_NextCharaNameList[j]);
            if (!button || !form) continue;
            bool known = data->SearchUnlockStory(form->m_UnlockStoryName) || data->m_DebugMode;
            if (known) {
                if (button->m_UnKnownObj) button->m_UnKnownObj->SetActive(false);
                if (button->m_CharaNameText) button->m_CharaNameText->SetText(form->m_NameJP);
                if (button->m_Sprite) button->m_Sprite->sprite = form->m_CharaSprite;
                if (button->m_RateNumText) {
                    button->m_RateNumText->gameObject()->SetActive(true);
                    int rate = sum > 0 ? static_cast<int>(std::ceil(form->m_Rate / sum * 100)) : 0;
                    button->m_RateNumText->SetText(std::to_string(rate) + "%");
                }
                button->m_EvoName = form->m_Name;
            } else if (button->m_UnKnownObj) {
                button->m_UnKnownObj->SetActive(true);
            }
        }
    }
}
