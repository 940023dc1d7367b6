/*
 * Leads from the evolution list to the status scene and back to the custom menu. The pushed button
 * stores its form in the player data manager, and the status scene's Start applies that form to
 * its preview character.
 */
#include "characters/evo_status_menu.h"

#include "characters/chara_manager.h"
#include "frame/player_data_manager.h"
#include "menus/menu_scenes.h"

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
    // The manager must point at this scene's preview before the next call applies the form.
    data->m_PlayerEvolutionStatus =
        m_PlayerObj ? m_PlayerObj->GetComponent<C_CharaEvolutionStatus>() : nullptr;
    data->PlayerEvolutionStatusNowEvoSet();
}
