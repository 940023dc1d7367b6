/*
 * Feeds queued text lines to message windows one at a time and keeps the high-score and coin
 * labels current. CreateGameMessage fills m_MessageList, for instance from C_HitTalkGameMessage
 * triggers or MessagesPart; Update refreshes the labels and lets GameMessage open a window once
 * the push timer has run out. With m_MessageLineStep above 0, m_Shown tracks the open windows so
 * that PushUpShown can move them, and fade the oldest, before a new one joins.
 */
#include "messages/game_message_manager.h"

#include <vector>

#include "base/player_data_manager.h"
#include "base/player_names.h"
#include "platform/content/texts.h"
#include "platform/input/input_prompts.h"
#include "platform/physics/physics.h"
#include "platform/graphics/renderer.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_GameMessageManager)
PURRO_REGISTER_COMPONENT(C_HitTalkGameMessage)
PURRO_REGISTER_COMPONENT(C_TextLayer)

namespace {
constexpr float kPushSeconds = 0.2f;  // a line's move to its place when a new one comes
}  // namespace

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
    // The timer keeps falling while the queue is empty, so a line queued after a long pause shows
    // at the next Update; lines queued together come about m_TextPushTimerMax seconds apart.
    if (m_TextPushTimer < 0 && !m_MessageList.empty()) {
        MessageWindowTimings t;
        t.moveSeconds = m_MessageMoveSpeed;
        t.talkSeconds = m_MessageTalkSpeed;
        t.fadeSeconds = m_MessageFadeSpeed;
        t.linearTalk = true;
        t.holdSeconds = m_MessageReadSeconds;
        t.holdPerCharacter = m_MessageReadPerChar;
        // A rise of 0 stops ShowMessageWindow from starting its own move, which would work against
        // the pushes on the same Y. The push runs before the new window joins m_Shown, so that
        // window is not moved with the rest.
        if (m_MessageLineStep > 0) {
            t.rise = 0;
            PushUpShown();
        }
        eng::GameObject* w =
            ShowMessageWindow("C_GameMessageManager", m_GameMassageWindowObj, transform()->position(),
                              m_GameMessagePointObj.get(), m_MessageList.front(), t);
        if (w && m_MessageLineStep > 0) {
            // It slides up into place beside the lines it pushes, a step below the last.
            w->transform()->SetLocalPosition({0, -m_MessageLineStep, 0});
            eng::DOLocalMoveY(w->transform(), 0, kPushSeconds);
            m_Shown.push_back(w);
        }
        // Removed even when no window could be made, so a missing template loses the line but does
        // not block the queue.
        m_MessageList.erase(m_MessageList.begin());
        m_TextPushTimer = m_TextPushTimerMax;
    }
    m_TextPushTimer -= eng::Time::deltaTime();
}

void C_GameMessageManager::PushUpShown() {
    // Gone windows are dropped first: the loop uses the pointers unchecked, and a dead entry would
    // leave a gap in the stack.
    std::erase_if(m_Shown, [](const eng::Ref<eng::GameObject>& w) { return !w || w->destroyPending(); });
    constexpr float kMakeWaySeconds = 0.25f;
    for (size_t i = 0; i < m_Shown.size(); ++i) {
        eng::GameObject* w = m_Shown[i].get();
        // With three windows and a step of 40, the oldest goes to 120 and the newest to 40,
        // leaving 0 for the coming line. With m_MessageMaxLines at 3, that oldest one also fades,
        // so three remain.
        const size_t newer = m_Shown.size() - i;  // the coming line included
        eng::DOKill(w->transform());
        eng::DOLocalMoveY(w->transform(), static_cast<float>(newer) * m_MessageLineStep, kPushSeconds);
        if (m_MessageMaxLines <= 0 || newer < static_cast<size_t>(m_MessageMaxLines)) continue;
        auto* getText = w->GetComponent<C_MessageWindowGetText>();
        eng::RichText* label = getText ? getText->m_Text.get() : nullptr;
        if (!label) continue;
        // Its typing and reading time give way: it fades now, as fast as a push.
        eng::DOKill(label);
        // Killing the label's tween also drops the steps chained to it, so the text is completed
        // here and the new fade has to destroy the window.
        label->SetVisibleCharacters(label->GetCharacterCount());
        eng::Ref<eng::GameObject> self(w);
        eng::DOFade(label, 0, kMakeWaySeconds).OnComplete([self] {
            if (self) eng::Destroy(self.get());
        });
    }
}

void C_GameMessageManager::Update() {
    HighScoreMessage();
    CoinMessage();
    GameMessage();
}

const std::vector<std::string>& C_HitTalkGameMessage::Lines() const {
    auto* data = C_PlayerDataManager::Instance();
    // Without player data the ordinary list is used.
    bool manual =
        data && data->m_OptionData.m_ControlMode == C_PlayerDataManager::EN_ControlMode::ManualAttack;
    return manual && !m_ManualMessageList.empty() ? m_ManualMessageList : m_MessageList;
}

void C_HitTalkGameMessage::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other || !other->CompareTag(purro::kPlayerTag)) return;
    if (auto* feed = C_GameMessageManager::Instance())
        for (const auto& line : Lines())
            // A line may name a text of the tables, told in the current language and naming
            // the player's own keys or buttons.
            feed->CreateGameMessage(eng::Texts::Has(line) ? eng::InputPrompts::Text(line) : line);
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
// g_part stands above kPart because objects in one source file are initialised in order, so it
// exists before it is registered.
const bool kPart = RunStatePart::Register(g_part);
}  // namespace
