/*
 * Expires queued messages from the front, one per timer interval, and toggles the canvas object
 * when one is set.
 */
#include "hud/game_message_manager.h"

#include "frame/player_data_manager.h"
#include "platform/tween.h"

PURRO_REGISTER_COMPONENT(C_GameMessageManager)

void C_GameMessageManager::ShowWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(true);
}

void C_GameMessageManager::HideWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(false);
}

void C_GameMessageManager::HighScoreMessage() {}

void C_GameMessageManager::CoinMessage() {}

void C_GameMessageManager::GameMessage() {
    // Tested before the countdown below, so a message leaves on the update after the timer drops
    // below zero.
    if (m_TextPushTimer < 0 && !m_MessageList.empty()) {
        m_MessageList.erase(m_MessageList.begin());
        m_TextPushTimer = m_TextPushTimerMax;
    }
    m_TextPushTimer -= eng::Time::deltaTime();
}

void C_GameMessageManager::Update() {
    HighScoreMessage();
    CoinMessage();
    GameMessage();
}
