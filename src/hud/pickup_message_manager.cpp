/*
 * Removes the front entry of the pick-up list once a countdown has fallen below zero, then
 * restarts the countdown from its maximum; two further methods switch the message canvas on and
 * off if one is assigned.
 */
#include "hud/pickup_message_manager.h"

#include "frame/player_data_manager.h"
#include "platform/tween.h"

PURRO_REGISTER_COMPONENT(C_PickUpItemMessageManager)
PURRO_REGISTER_COMPONENT(C_PickUpMessageWindowStatus)

void C_PickUpItemMessageManager::ShowWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(true);
}

void C_PickUpItemMessageManager::HideWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(false);
}

void C_PickUpItemMessageManager::ItemAddMessage() {
    if (m_TextPushTimer < 0 && !m_PickUpItemList.empty()) {
        m_PickUpItemList.erase(m_PickUpItemList.begin());
        m_TextPushTimer = m_TextPushTimerMax;
    }
    m_TextPushTimer -= eng::Time::deltaTime();
}

void C_PickUpItemMessageManager::Update() {
    ItemAddMessage();
}
