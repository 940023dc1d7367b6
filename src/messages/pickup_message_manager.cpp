/*
 * Shows picked-up items as message lines and keeps the score, purronomin, level, floor and form
 * labels current. CreatePickUpItemMessage gets a line for the object through the ItemPickUpLine
 * hook and queues it; ItemAddMessage, run by Update, opens at most one window per timer interval.
 * Those labels are rewritten from the player data in every Update, so nothing has to report a
 * change.
 */
#include "messages/pickup_message_manager.h"

#include "base/player_data_manager.h"
#include "messages/message_window.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_PickUpItemMessageManager)
PURRO_REGISTER_COMPONENT(C_PickUpMessageWindowStatus)

void C_PickUpItemMessageManager::ShowWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(true);
}

void C_PickUpItemMessageManager::HideWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(false);
}

namespace {

void SetLabelOn(eng::GameObject* holder, const std::string& text) {
    if (!holder) return;
    if (auto* label = holder->GetComponentInChildren<eng::RichText>(true)) label->SetText(text);
}

}  // namespace

C_PickUpItemMessageManager::PickUpLineFn& C_PickUpItemMessageManager::ItemPickUpLine() {
    // Created on first use, so other code can set the hook during static initialisation, whatever
    // the order of the files; callers assign through the returned reference.
    static PickUpLineFn fn;
    return fn;
}

void C_PickUpItemMessageManager::CreatePickUpItemMessage(eng::GameObject* s_ItemObj) {
    // A null object, an unset hook and a hook that returns nothing all end in the same log line,
    // and nothing is queued.
    std::optional<std::string> line =
        s_ItemObj && ItemPickUpLine() ? ItemPickUpLine()(s_ItemObj) : std::nullopt;
    if (!line) {
        eng::Log::Error("C_PickUpItemMessageManager: the picked-up object carries no C_ItemObj");
        return;
    }
    m_PickUpItemList.push_back(*line);
}

void C_PickUpItemMessageManager::ScoreAddMessage() {
    if (auto* data = C_PlayerDataManager::Instance())
        SetLabelOn(m_PickUpScoreMessageWindowObj.get(),
                   eng::Texts::Format("hud.score", {{"score", std::to_string(data->m_Score)}}));
}

void C_PickUpItemMessageManager::PurronominAddMessage() {
    if (auto* data = C_PlayerDataManager::Instance())
        SetLabelOn(m_PickUpPurronominMassageWindowObj.get(), std::to_string(data->m_Purronomin));
}

void C_PickUpItemMessageManager::GameLevelMessage() {
    auto* data = C_PlayerDataManager::Instance();
    // Stored from 0, shown from 1: level 0 reads "1".
    if (data && m_GameLevelMassageWindow)
        m_GameLevelMassageWindow->SetText(std::to_string(data->m_GameLevel + 1));
}

void C_PickUpItemMessageManager::NowFloorMessage() {
    auto* data = C_PlayerDataManager::Instance();
    if (data && m_NowFloorMassageWindow)
        m_NowFloorMassageWindow->SetText(std::to_string(data->m_MapFloor + 1));
}

void C_PickUpItemMessageManager::NowEvoMessage() {
    auto* data = C_PlayerDataManager::Instance();
    if (data && m_NowEvoMassageWindow)
        m_NowEvoMassageWindow->SetText(eng::Texts::Format(
            "hud.form_count", {{"count", std::to_string(data->m_CharaEvolutionCount + 1)}}));
}

void C_PickUpItemMessageManager::CoinAddMessage() {
    if (auto* data = C_PlayerDataManager::Instance())
        SetLabelOn(m_PickUpCoinMassageWindowObj.get(),
                   eng::Texts::Format("hud.coins", {{"coins", std::to_string(data->m_BagCoin)}}));
}

void C_PickUpItemMessageManager::ItemAddMessage() {
    // The timer must be below 0, not just at it. It is reset only when a line is taken, so the
    // first item after a long pause does not wait.
    if (m_TextPushTimer < 0 && !m_PickUpItemList.empty()) {
        MessageWindowTimings t;
        t.rise = kRise;
        t.moveSeconds = kMoveSeconds;
        t.talkSeconds = kTalkSeconds;
        t.fadeSeconds = kFadeSeconds;
        t.linearTalk = false;  // the package's default easing here
        // The hold times keep their default of 0, so the fade starts as soon as the text is typed.
        ShowMessageWindow("C_PickUpItemMessageManager", m_PickUpMassageWindowObj, transform()->position(),
                          m_PickUpMessagePointObj.get(), m_PickUpItemList.front(), t);
        // Erased after the call, since the window text is passed as a reference to the front
        // entry.
        m_PickUpItemList.erase(m_PickUpItemList.begin());
        m_TextPushTimer = m_TextPushTimerMax;
    }
    m_TextPushTimer -= eng::Time::deltaTime();
}

void C_PickUpItemMessageManager::Update() {
    ItemAddMessage();
    ScoreAddMessage();
    PurronominAddMessage();
    GameLevelMessage();
    NowFloorMessage();
    NowEvoMessage();
}
