/*
 * Carries a run from the start of its scene to the result screen and out again. At the start the
 * persistent managers are pointed at this scene's objects, and the player, camera target and input
 * manager are set up; after that the run clock ticks until a flag in C_PlayerDataManager stops it.
 * Enabling the result screen ranks the run, builds and marks its summary, and saves. Both
 * continues end in GameContinue, which resumes play in the same scene, while retry and mode select
 * leave through LeaveRun.
 */
#include "run/game_main.h"

#include <cmath>

#include "ads/interstitial_ad_manager.h"
#include "platform/save/save_data.h"
#include "platform/app/application.h"
#include "base/shown_text.h"
#include "menus/ranking_panel.h"
#include "floors/floor_stats.h"
#include "ads/reward_ad_manager.h"
#include "audio/audio_util.h"
#include "characters/chara_manager.h"
#include "combat/object_status.h"
#include "floors/map_system_manager.h"
#include "base/main_system.h"
#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "messages/game_message_manager.h"
#include "messages/pickup_message_manager.h"
#include "input/input_manager.h"
#include "input/touch_controls.h"
#include "platform/graphics/camera_follow.h"
#include "platform/core/raw_input.h"
#include "platform/content/texts.h"
#include "platform/input/input_prompts.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "weapons/weapon_manager.h"

PURRO_REGISTER_COMPONENT(C_GameMain)
PURRO_REGISTER_COMPONENT(C_ResultUI)
PURRO_REGISTER_COMPONENT(C_ReturnToTitle)
PURRO_REGISTER_COMPONENT(C_GameTimer)

// ---------------------------------------------------------------- run start

void C_GameMain::Start() {
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->ShowWindow();

    // The persistent managers point into this scene for this run.
    if (auto* weapons = C_WeaponManager::Instance()) weapons->m_BulletParent = m_BulletAllObj;
    if (auto* floors = C_MapSystemManager::Instance()) {
        floors->m_MapWall = m_MapWallObj;
        floors->m_ClearMapAll = m_ClearMapObj;
    }
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // The run report's result_open figure looks at this reference, so it has to name the result
    // screen of the current scene.
    if (data) data->m_ResultObj = m_ResultObj;
    C_CharaManager* charas = C_CharaManager::Instance();
    // Set before the player is created below. GameContinue later goes through this container's
    // children to end the characters in it.
    if (charas) charas->m_CharaParent = m_CharaAllObj;
    if (auto* floors = C_MapSystemManager::Instance()) floors->m_OldLevel = 0;

    eng::GameObject* player = nullptr;
    if (charas) {
        charas->CreateChara(kPlayerName, kPlayerName);
        // The new character is fetched by name, so a failed creation shows up here as null.
        player = charas->GetCharaObjSearch(kPlayerName);
    }
    if (!player) {
        // The rest of Start still runs: music, opening messages and GameMainStart. Only the steps
        // that need a player object are passed over, among them the input manager.
        eng::Log::Error("C_GameMain: the player character could not be created; the run starts without it");
    } else {
        if (m_StartPoint) player->transform()->SetPosition(m_StartPoint->transform()->position());
        if (data) {
            data->m_PlayerEvolutionStatus = player->GetComponent<C_CharaEvolutionStatus>();
            // The start point serves as the first checkpoint until something else replaces it.
            data->m_LastCheckpoint = m_StartPoint;
        }
        if (auto* follow = eng::CameraFollow::Instance()) {
            follow->AddCameraTarget(player->transform(), 1, 1, 0, {0, 0});
            follow->Reset(true, true, true);
        }
        eng::GameObject* inputTemplate =
            TovrelEditer::C_MainSystemM::Instance
                ? TovrelEditer::C_MainSystemM::Instance->GetPrefab("GO_InputManager")
                : nullptr;
        // Null when the main system does not exist as well as when it has no such template; both
        // cases end in the same message.
        if (!inputTemplate) {
            eng::Log::Error("C_GameMain: no input manager template \"Prefab/GO_InputManager\"");
        } else {
            eng::GameObject* input = eng::Instantiate(inputTemplate, transform()->position(), 0);
            if (auto* manager = input->GetComponent<C_InputManager>()) manager->Player1 = player;
            else eng::Log::Error("C_GameMain: \"Prefab/GO_InputManager\" carries no C_InputManager");
        }
    }

    if (auto* audio = AudioUtil::Instance()) {
        audio->StopAudioType(AudioUtil::AudioType::BGM, "stage1");
        audio->Play("stage1", AudioUtil::AudioType::BGM, nullptr, false, true);
    }
    if (auto* feed = C_GameMessageManager::Instance()) {
        feed->CreateGameMessage(Greeting());
        feed->CreateGameMessage(ControlsHint(purro::TouchScreenPresent()));
    }
    // After the player exists: the starting form is applied through its evolution status.
    if (data) data->GameMainStart();
}

std::string C_GameMain::Greeting() { return eng::Texts::Get("talk.greeting"); }

std::string C_GameMain::ControlsHint(bool touchScreen) {
    return touchScreen ? eng::Texts::Get("talk.swipe_hint") : eng::InputPrompts::Text("talk.desktop_hint");
}

// Both flags must be clear for time to count. The total is not reset here, so play after a
// continue adds to the seconds already counted; SummaryPart zeroes it when a run starts.
void C_GameMain::Update() {
    const C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (data && !data->m_GameOverFlg && !data->m_ScoreSetFlg)
        RunSummary::RunSeconds() += eng::Time::deltaTime();
}

// ---------------------------------------------------------------- result screen

void C_ResultUI::OnEnable() {
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->HideWindow();
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data) return;
    data->RankThisRun(FloorStats::Run().cleared);
    RunSummary summary = RunSummary::Now();
    // Has to come before the copy into Last() and before Show, because it sets the newRecord flags
    // that both of them pass on. Marked later, the report and the rows would miss the new records.
    summary.MarkRecords(eng::SaveData::Default(), eng::SaveData::Default().File().filename().string());
    RunSummary::Last() = summary;
    if (m_Summary) m_Summary->Show(summary);
    data->PlayerDataSave();
    if (m_Floor) m_Floor->SetText(std::to_string(data->m_MapFloor));
    // The count and the label differ by one: with m_MapFloor at 4, m_Floor shows 4 and the label
    // names floor 5.
    if (m_FloorLabel)
        m_FloorLabel->SetText(
            eng::Texts::Format("result.floor_label", {{"floor", std::to_string(data->m_MapFloor + 1)}}));
    if (m_Score) m_Score->SetText(std::to_string(data->m_Score));
    if (m_ContinueNeedCoin)
        m_ContinueNeedCoin->SetText(
            eng::Texts::Format("hud.coins", {{"coins", std::to_string(data->GetContinueNeedCoin())}}));
    // When the bag can pay, the text is empty, which also wipes a shortage left from an earlier
    // opening.
    if (m_ContinueWhy) m_ContinueWhy->SetText(ShortOfCoins(data->m_BagCoin, data->GetContinueNeedCoin()));
    FocusTheContinueThatCanBeTaken();
}

// With 30 coins in the bag and a price of 50 the text names 20. A bag that holds exactly the price
// is enough and gives the empty string.
std::string C_ResultUI::ShortOfCoins(int bag, int price) {
    if (bag >= price) return "";
    return eng::Texts::Format("result.short_of_coins", {{"coins", std::to_string(price - bag)}});
}

// Tries the coin continue first, then the video, and falls back to retry. The video is ruled out
// under m_TestAppFlg because MovieContinue returns at once in that case, and focus would land on a
// button that does nothing. Without player data the coin continue counts as unaffordable.
void C_ResultUI::FocusTheContinueThatCanBeTaken() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    auto* ads = C_InterstitialAdManager::Instance();
    const bool canPay = data && data->m_BagCoin >= data->GetContinueNeedCoin();
    const bool video = !(ads && ads->m_TestAppFlg) && RewardAdManager::Ready();
    eng::GameObject* focus = canPay  ? m_CoinContinueObj.get()
                             : video ? m_MovieContinueObj.get()
                                     : m_RetryObj.get();
    if (!focus) return;
    if (auto* canvas = GetComponent<eng::Canvas>()) canvas->firstSelected = focus;
    if (eng::UISystem* ui = eng::UISystem::Current()) ui->SetSelectedGameObject(focus);
}

void C_ResultUI::CoinContinue() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data) return;
    // Read once, before the continue count goes up, so the amount compared, charged and named in
    // the shortage text is the same.
    int price = data->GetContinueNeedCoin();
    if (data->m_BagCoin >= price) {
        data->AddBagCoin(-price);
        data->m_ContinueCount += 1;
        GameContinue();
        return;
    }
    // Not silent: the line beside the button says how many coins are missing, and wakes up.
    if (m_ContinueWhy) {
        m_ContinueWhy->SetText(ShortOfCoins(data->m_BagCoin, price));
        // Finishes a punch still running from an earlier press, so the next one starts from the
        // text's resting scale. Overlapping punches could otherwise leave it at the wrong size.
        eng::DOComplete(m_ContinueWhy->transform(), false);
        eng::DOPunchScale(m_ContinueWhy->transform(), eng::Vector3{0.15f, 0.15f, 0}, 0.4f, 8, 1);
    }
}

void C_ResultUI::MovieContinue() {
    auto* ads = C_InterstitialAdManager::Instance();
    if (ads && ads->m_TestAppFlg) return;
    // The callback may run after this screen is gone, so it holds a Ref and tests it instead of
    // relying on a bare `this`.
    eng::Ref<C_ResultUI> self(this);
    // A continue by video costs nothing and does not raise the continue count.
    RewardAdManager::Show([self] {
        if (self) self->GameContinue();
    });
}

void C_ResultUI::GameContinue() {
    // Everything under the character container dies: the (inactive) player and the floor's
    // enemies; spawner characters elsewhere are left alone.
    if (auto* charas = C_CharaManager::Instance(); charas && charas->m_CharaParent) {
        // Looks at direct children only and passes over those without a C_ObjectStatus. Hit points
        // are set to zero and nothing is destroyed here; the characters' own handling of zero hit
        // points has to do the rest.
        for (auto& child : charas->m_CharaParent->children())
            if (auto* status = child->GetComponent<C_ObjectStatus>()) status->m_HitPoint = 0;
    }
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // This flag also holds back the run clock in C_GameMain::Update.
    if (data) data->m_GameOverFlg = false;
    // The screen must really go inactive: OnEnable does its ranking, summary and save when the
    // object is enabled again, so the next death depends on it.
    gameObject()->SetActive(false);
    if (data) data->m_ContinueFlg = true;
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->ShowWindow();
    // Play resumes: what the player kept holding through the ad and the result screen acts again.
    eng::RawInput::RestoreHeld();
}

// Music and messages are ended before the scene change is requested. Each manager may be absent
// and its step is then skipped; without a scene manager the run stays where it is.
void C_ResultUI::LeaveRun(const std::string& scene) {
    if (auto* audio = AudioUtil::Instance()) {
        // Whichever floor or boss track the run had reached.
        audio->StopEveryAudioType(AudioUtil::AudioType::BGM);
    }
    if (auto* feed = C_GameMessageManager::Instance()) feed->DestroyMassage();
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(scene);
}

void C_ResultUI::TweetButtonPush() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data) return;
    // Null is possible; the form name is then looked up with an empty string.
    const C_EvolutionChara* form = data->GetNowCharaEvolution();
    const std::string line = RunSummary::ShareLine(data->m_Score, data->m_MapFloor,
                                                   purro::FormNameByName(form ? form->m_Name : ""));
    const bool copied = eng::App::SetClipboardText(line);
    // Kept whether or not the copy worked, since the run report gives both the line and the
    // outcome.
    RunSummary::LastShare() = {line, copied};
    const std::string said = eng::Texts::Get(copied ? "share.copied" : "share.no_clipboard");
    if (auto* feed = C_GameMessageManager::Instance()) feed->CreateGameMessage(said);
    // The feed runs under the result screen: the screen says it too.
    if (m_Summary) m_Summary->SetShareStatus(said);
}

void C_ResultUI::OnlineRanking() { C_RankingPanel::Open(m_RankingPanel); }

void C_ResultUI::Retry() { LeaveRun("S_PurroMain"); }

void C_ResultUI::ReturnToModeSelect() { LeaveRun("S_TitleMenu"); }

// ---------------------------------------------------------------- back to the title

void C_ReturnToTitle::ButtonPush() {
    m_Async = eng::World::Current().LoadSceneAsync("S_Title", eng::LoadSceneMode::Single);
}

namespace {

// A whole number, halves away from zero, as a countdown shows it (never "-0").
std::string WholeNumber(float v) {
    long n = std::lround(v);
    return std::to_string(n == 0 ? 0 : n);
}

}  // namespace

// The text is rounded but the test is not: at 0.4 the display already reads 0, and the load is
// requested only once the count drops below zero. The count runs on without a Timertext.
void C_GameTimer::Update() {
    m_CountTimer -= eng::Time::deltaTime();
    if (Timertext) Timertext->SetText(WholeNumber(m_CountTimer));
    // One request is enough: the load replaces this scene.
    if (m_CountTimer < 0 && !m_Async)
        m_Async = eng::World::Current().LoadSceneAsync("S_Title", eng::LoadSceneMode::Single);
}
