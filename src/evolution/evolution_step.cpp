#include "evolution/evolution_step.h"

#include "base/shown_text.h"
#include "platform/content/texts.h"
#include "audio/audio_util.h"
#include "base/chara_evolution_status.h"
#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "characters/chara_status.h"
#include "messages/game_message_manager.h"
#include "platform/tween/tween.h"
#include "run/run_report.h"
#include "weapons/weapon_manager.h"

namespace evolution {

namespace {

std::vector<std::string> g_evolved;

void Post(const std::string& message) {
    if (C_GameMessageManager* feed = C_GameMessageManager::Instance()) feed->CreateGameMessage(message);
}

const C_EvolutionCharaMaster* Master() {
    C_CharaManager* charas = C_CharaManager::Instance();
    return charas ? &charas->GetEvolutionCharaDataBase() : nullptr;
}

// A point added at run time hangs its weapon where the character's first point does (its hand),
// each evolution's a step higher so the weapons do not cover one another; a character without
// points of its own keeps the mount's place.
constexpr float kPointStepY = 0.16f;

void PlaceLikeFirstPoint(C_CharaStatus& status, int step) {
    auto& points = status.m_WeaponPointList;
    if (points.size() < 2) return;
    const C_CharaStatus::C_WeaponPoint& first = points.front();
    C_CharaStatus::C_WeaponPoint& added = points.back();
    added.m_Pos = first.m_Pos + eng::Vector3{0, kPointStepY * static_cast<float>(step), 0};
    added.m_Rot = first.m_Rot;
    added.m_Scale = first.m_Scale;
}

}  // namespace

std::string FanfareMessage() {
    std::string line = eng::Texts::Get("feed.fanfare");
    for (int i = 0; i < kFanfareSpaces; ++i) line += "\u3000";
    return line;
}

const std::vector<std::string>& EvolvedThisRun() { return g_evolved; }

void PlayerEvolutionStatusNowEvoSet(C_PlayerDataManager& data) {
    const C_EvolutionChara* form = data.GetNowCharaEvolution();
    C_CharaEvolutionStatus* shown = data.m_PlayerEvolutionStatus.get();
    if (!form || !shown) return;
    if (shown->m_CharaSpriteRanderer) shown->m_CharaSpriteRanderer->SetSprite(form->m_CharaSprite);
    auto* status = dynamic_cast<C_CharaStatus*>(shown->m_CharaStatus.get());
    if (!status) return;
    // A new point per application: the start form's ends in 0, the first evolution's in 1...
    // A character whose template already holds that point (its hand) keeps the one it has: a
    // second point of the same name could never be found again and would stay empty.
    std::string point = "WeaponPoint" + std::to_string(data.m_CharaEvolutionCount);
    if (!status->GetWeaponPointCheck(point)) {
        status->AddWeaponPoint(point);
        PlaceLikeFirstPoint(*status, data.m_CharaEvolutionCount);
        // The weapon panel calls the point after the form that brought its weapon.
        status->m_WeaponPointList.back().m_DisplayName = purro::FormName(form->m_Name, form->m_NameJP);
    }
    C_WeaponManager* weapons = C_WeaponManager::Instance();
    const C_WeaponManager::WeaponObj* weapon =
        weapons ? weapons->GetWeaponNameSearch(form->m_WeaponName) : nullptr;
    if (!weapon && !form->m_WeaponName.empty())
        eng::Log::Error("evolution: form \"" + form->m_Name + "\" names the weapon \"" + form->m_WeaponName +
                        "\", which the weapon database does not hold");
    if (weapon) status->CharaWeaponADD(0, point, *weapon);
    status->CharaWeaponSet();
}

void PurronominCountEvolutionCheck(C_PlayerDataManager& data) {
    // Only while a character shows the form: the run state lives in every scene, and outside a
    // run there is no one to evolve.
    C_CharaEvolutionStatus* shown = data.m_PlayerEvolutionStatus.get();
    if (!shown || data.m_Purronomin < data.m_PurronominEvolutionCount) return;
    data.m_Purronomin = 0;  // any surplus is lost
    if (auto* audio = AudioUtil::Instance()) audio->Play(kEvolutionSE, AudioUtil::AudioType::SE);
    if (eng::GameObject* effect = data.m_EvolutionEffect.get()) {
        if (shown->m_CharaTrans) eng::Instantiate(effect, shown->m_CharaTrans->position(), 0);
    }
    SetNextCharaRandomEvolution(data);
    data.m_PurronominEvolutionCount += data.m_PurronominEvolutionCountUp;
}

void SetNextCharaRandomEvolution(C_PlayerDataManager& data) {
    const C_EvolutionChara* now = data.GetNowCharaEvolution();
    if (!now || now->m_NextCharaBlockName.empty()) return;
    C_CharaManager* charas = C_CharaManager::Instance();
    if (!charas) return;
    const std::vector<std::string>* names = charas->NextCharaNameBlockNameList(now->m_NextCharaBlockName);
    const C_EvolutionChara* next = names ? Master()->GetEvolutionNextChara(*names) : nullptr;
    if (!next) {
        // An authoring error: keep the current form rather than become none.
        eng::Log::Error("evolution: the block \"" + now->m_NextCharaBlockName + "\" of form \"" +
                        now->m_Name + "\" names no form to evolve into");
        return;
    }
    data.m_PlayerAllRecoveryFlg = true;
    data.m_CharaEvolutionCount += 1;
    data.SetNowCharaEvolution(next);
    next = data.GetNowCharaEvolution();
    g_evolved.push_back(next->m_Name);

    Post(FanfareMessage());
    Post(eng::Texts::Format("feed.evolved", {{"form", purro::FormName(next->m_Name, next->m_NameJP)}}));
    if (!data.SearchUnlockStory(next->m_UnlockStoryName)) {
        Post(C_PlayerDataManager::StoryUnlockMessage(next->m_UnlockStoryName));
        data.m_UnlockStoryList.push_back(next->m_UnlockStoryName);
    }
    PlayerEvolutionStatusNowEvoSet(data);
    data.PlayerProgressSave();
    // The new picture pops.
    if (C_CharaEvolutionStatus* shown = data.m_PlayerEvolutionStatus.get())
        if (shown->m_CharaTrans) eng::DOPunchScale(shown->m_CharaTrans.get(), {0.4f, 0.4f, 0}, 0.6f, 8, 0.6f);
}

namespace {

struct EvolutionPart : RunStatePart {
    bool ApplyNowEvolution(C_PlayerDataManager& data) override {
        PlayerEvolutionStatusNowEvoSet(data);
        return true;
    }
    void PurronominCountEvolutionCheck(C_PlayerDataManager& data) override {
        evolution::PurronominCountEvolutionCheck(data);
    }
    void SetNextCharaRandomEvolution(C_PlayerDataManager& data) override {
        evolution::SetNextCharaRandomEvolution(data);
    }
    void RunStart() override { g_evolved.clear(); }
} g_part;
const bool kPart = RunStatePart::Register(g_part);

const bool kReport = purro::RegisterRunReport(80, [](YAML::Node& root) {
    YAML::Node list(YAML::NodeType::Sequence);
    for (const auto& name : EvolvedThisRun()) list.push_back(name);
    root["evolutions"] = list;
});

}  // namespace

}  // namespace evolution
