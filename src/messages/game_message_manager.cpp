#include "messages/game_message_manager.h"

#include "base/player_names.h"
#include "base/player_data_manager.h"
#include "platform/content/texts.h"
#include "platform/physics/physics.h"
#include "platform/graphics/renderer.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_GameMessageManager)
PURRO_REGISTER_COMPONENT(C_HitTalkGameMessage)
PURRO_REGISTER_COMPONENT(C_TextLayer)

void C_GameMessageManager::ShowWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(true);
}

void C_GameMessageManager::HideWindow() {
    if (m_CanvasObj) m_CanvasObj->SetActive(false);
}

void C_GameMessageManager::HighScoreMessage() {
    auto* data = C_PlayerDataManager::Instance();
    if (data && m_HighScoreMassage)
        m_HighScoreMassage->SetText(
            eng::Texts::Format("hud.high_score", {{"score", std::to_string(data->m_HighScore)}}));
}

void C_GameMessageManager::CoinMessage() {
    auto* data = C_PlayerDataManager::Instance();
    if (data && m_PickUpCoinMassageWindowObj)
        m_PickUpCoinMassageWindowObj->SetText(
            eng::Texts::Format("hud.coins", {{"coins", std::to_string(data->m_BagCoin)}}));
}

void C_GameMessageManager::GameMessage() {
    if (m_TextPushTimer < 0 && !m_MessageList.empty()) {
        MessageWindowTimings t;
        t.moveSeconds = m_MessageMoveSpeed;
        t.talkSeconds = m_MessageTalkSpeed;
        t.fadeSeconds = m_MessageFadeSpeed;
        t.linearTalk = true;
        ShowMessageWindow("C_GameMessageManager", m_GameMassageWindowObj, transform()->position(),
                          m_GameMessagePointObj.get(), m_MessageList.front(), t);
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

const std::vector<std::string>& C_HitTalkGameMessage::Lines() const {
    auto* data = C_PlayerDataManager::Instance();
    bool manual =
        data && data->m_OptionData.m_ControlMode == C_PlayerDataManager::EN_ControlMode::ManualAttack;
    return manual && !m_ManualMessageList.empty() ? m_ManualMessageList : m_MessageList;
}

void C_HitTalkGameMessage::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other || !other->CompareTag(purro::kPlayerTag)) return;
    if (auto* feed = C_GameMessageManager::Instance())
        for (const auto& line : Lines())
            // A line may name a text of the tables, told in the current language.
            feed->CreateGameMessage(eng::Texts::Has(line) ? eng::Texts::Get(line) : line);
    if (m_EndDestroy) eng::Destroy(gameObject());
}

void C_TextLayer::Update() {
    if (auto* r = GetComponent<eng::Renderer>()) {
        r->SetSortingLayerName(LayerName);
        r->SetSortingOrder(SortingOrder);
    }
}

namespace {
struct MessagesPart : RunStatePart {
    void PostGameMessage(const std::string& message) override {
        if (C_GameMessageManager* feed = C_GameMessageManager::Instance()) feed->CreateGameMessage(message);
    }
} g_part;
const bool kPart = RunStatePart::Register(g_part);
}  // namespace
