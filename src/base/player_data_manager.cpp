#include "base/player_data_manager.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/content/yaml_limits.h"
#include "platform/save/save_data.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_PlayerDataManager)

namespace {

std::string SaveFileLabel() { return eng::SaveData::Default().File().filename().string(); }

const char* KindName(eng::SaveValueType t) {
    switch (t) {
        case eng::SaveValueType::Bool: return "a boolean";
        case eng::SaveValueType::Int: return "an integer";
        case eng::SaveValueType::Float: return "a number";
        case eng::SaveValueType::String: return "a string";
        case eng::SaveValueType::StringList: return "a list of strings";
    }
    return "a value";
}

// True when the key is stored with the expected kind; a key of another kind is reported
// (and left alone in the file until the next save replaces it).
bool StoredAs(const eng::SaveData& store, const char* key, eng::SaveValueType expected) {
    auto type = store.TypeOf(key);
    if (!type) return false;
    if (*type == expected) return true;
    eng::Log::Error(SaveFileLabel() + ": key \"" + key + "\" holds " + KindName(*type) + ", expected " +
                    KindName(expected) + "; keeping the current value");
    return false;
}

}  // namespace

// ---------------------------------------------------------------- lifetime

void C_PlayerDataManager::Init() {
    SingletonComponent::Init();
    if (!m_SceneValues) {
        m_SceneValues = std::make_shared<C_PlayerDataManager>();
        Type().copyFields(this, m_SceneValues.get());
    }
    SetingDataLoad();
    if (m_DataInitFlg) m_DataInitFlg = false;
    SetingDataSave();
    PlayerDataLoad();
    ApplyLanguage();
}

void C_PlayerDataManager::ApplyLanguage() {
    UseChosenLanguage(SaveFileLabel() + " (key " + kOptionDataKey + ")");
}

void C_PlayerDataManager::OnDestroy() {
    // Only quitting saves: a run state destroyed while the game goes on (the options' reset)
    // must not write back what the reset just removed.
    eng::World* world = eng::World::CurrentOrNull();
    if (world && world->shuttingDown() && _isInitialized && _instance.get() == this) PlayerDataSave();
}

void C_PlayerDataManager::Update() {
    if (m_ScoreSetFlg) {
        m_GameOverFlg = true;
        m_ScoreSetFlg = false;
        eng::Ref<C_PlayerDataManager> self(this);
        eng::DelayedCall(
            4,
            [self] {
                if (self) self->OpenResult();
            },
            true)
            .SetTarget(this);
    }
    PurronominCountEvolutionCheck();
}

void C_PlayerDataManager::OpenResult() {
    for (RunStatePart* part : RunStatePart::All()) part->ShowResultAd();
    if (!m_ResultObj) {
        eng::Log::Error("C_PlayerDataManager: the result screen is gone; the run ended without one");
        return;
    }
    m_ResultObj->SetActive(true);
}

// ---------------------------------------------------------------- stored data

void C_PlayerDataManager::SetingDataLoad() {
    eng::SaveData& store = eng::SaveData::Default();
    if (store.HasKey(kDataInitFlgKey)) m_DataInitFlg = store.LoadBool(kDataInitFlgKey, m_DataInitFlg);
}

void C_PlayerDataManager::SetingDataSave() {
    eng::SaveData::Default().SaveBool(kDataInitFlgKey, m_DataInitFlg);
}

void C_PlayerDataManager::PlayerDataSave() {
    eng::SaveData& store = eng::SaveData::Default();
    StoreRecord(store);
    store.Save();
    store.SetSaveOnWrite(true);
}

void C_PlayerDataManager::PlayerProgressSave() {
    eng::SaveData& store = eng::SaveData::Default();
    StoreRecord(store);
    store.SaveInBackground();
    store.SetSaveOnWrite(true);
}

void C_PlayerDataManager::StoreRecord(eng::SaveData& store) {
    // One write for the whole record (the caller writes, then turns writing on change back on).
    store.SetSaveOnWrite(false);
    store.SaveInt(kBagCoinKey, m_BagCoin);
    store.SaveInt(kHighFloorKey, m_HighFloor);
    store.SaveInt(kHighScoreKey, m_HighScore);
    store.SaveStringList(kUnlockStoryListKey, m_UnlockStoryList);
    store.SaveStringList(kUnlockCharaListKey, m_UnlockCharaList);
    store.SaveString(kOptionDataKey, OptionsText());
    RunRanking::Save(store, m_Ranking);
    if (m_InputBindings.empty()) store.DeleteKey(kInputBindingsKey);
    else store.SaveString(kInputBindingsKey, m_InputBindings);
}

void C_PlayerDataManager::PlayerDataLoad() {
    using T = eng::SaveValueType;
    const eng::SaveData& store = eng::SaveData::Default();
    // Counts are never negative: one that is (a changed file) keeps its current value, and the
    // rest of the save is still taken.
    auto count = [&](const char* key, int& out) {
        if (!StoredAs(store, key, T::Int)) return;
        const int v = store.LoadInt(key, out);
        if (v >= 0) {
            out = v;
            return;
        }
        eng::Log::Error(SaveFileLabel() + ": key \"" + key + "\" holds " + std::to_string(v) +
                        ", a count below 0; keeping " + std::to_string(out));
    };
    count(kBagCoinKey, m_BagCoin);
    count(kHighFloorKey, m_HighFloor);
    count(kHighScoreKey, m_HighScore);
    if (StoredAs(store, kUnlockStoryListKey, T::StringList))
        m_UnlockStoryList = store.LoadStringList(kUnlockStoryListKey, m_UnlockStoryList);
    if (StoredAs(store, kUnlockCharaListKey, T::StringList))
        m_UnlockCharaList = store.LoadStringList(kUnlockCharaListKey, m_UnlockCharaList);
    if (StoredAs(store, kInputBindingsKey, T::String)) m_InputBindings = store.LoadString(kInputBindingsKey);
    if (StoredAs(store, RunRanking::kSaveKey, T::String))
        m_Ranking = RunRanking::Load(eng::SaveData::Default(), SaveFileLabel());
    if (!StoredAs(store, kOptionDataKey, T::String)) return;

    ReadOptionsText(store.LoadString(kOptionDataKey), SaveFileLabel() + " (key " + kOptionDataKey + ")");
}

C_PlayerDataManager* C_PlayerDataManager::RestartClean() {
    std::shared_ptr<C_PlayerDataManager> sceneValues = m_SceneValues;
    eng::GameObject* host = gameObject();
    _isInitialized = false;  // a destroyed run state must not save on the way out
    eng::Destroy(this);
    _instance = nullptr;
    // The new one initialises on creation (it finds no stored file), then takes the scene's values.
    auto* fresh = host->AddComponent<C_PlayerDataManager>();
    if (sceneValues) {
        Type().copyFields(sceneValues.get(), fresh);
        fresh->m_SceneValues = sceneValues;
    }
    fresh->m_DataInitFlg = false;
    return fresh;
}

// ---------------------------------------------------------------- the run

void C_PlayerDataManager::GameMainStart() {
    for (RunStatePart* part : RunStatePart::All()) part->RunStart();
    m_CharaEvolutionCount = 0;
    m_PurronominEvolutionCount = m_PurronominEvolutionCountStart;
    NowCharaEvolutionInit();
    m_GameOverFlg = false;
    m_Score = 0;
    m_GameLevel = 0;
    m_MapFloor = 0;
    m_Purronomin = 0;
    m_ContinueCount = 0;
    // A continue still waiting for its revival belongs to the run that was left.
    m_ContinueFlg = false;
    m_RankingThisRun = -1;
}

int C_PlayerDataManager::RankThisRun(int floorsCleared) {
    if (m_RankingThisRun >= 0 && m_RankingThisRun < static_cast<int>(m_Ranking.size()))
        m_Ranking.erase(m_Ranking.begin() + m_RankingThisRun);
    const C_EvolutionChara* form = GetNowCharaEvolution();
    C_RankingEntry entry{m_Score, floorsCleared, form ? form->m_Name : m_StartCharaEvolutionName,
                         RunRanking::Today()};
    m_RankingThisRun = RunRanking::Insert(m_Ranking, entry);
    return m_RankingThisRun;
}

void C_PlayerDataManager::AddScore(int m_AddScore) {
    m_Score += m_AddScore;
    if (m_HighScore < m_Score) {
        m_HighScore = m_Score;
        HighScoreUnLockMessage();
    }
}

void C_PlayerDataManager::AddMapFloor() {
    m_MapFloor += 1;
    if (m_MapFloor > m_HighFloor) {
        m_HighFloor = m_MapFloor;
        HighFloorUnLockMessage();
    }
    if (m_LevelUpFloor > 0 && m_MapFloor % m_LevelUpFloor == 0) m_GameLevel += 1;
}

int C_PlayerDataManager::GetContinueNeedCoin() const {
    float price = (m_ContinueNeedCoinUpRate * static_cast<float>(m_ContinueCount + 1)) *
                  static_cast<float>(m_ContinueNeedCoin);
    return static_cast<int>(price);
}

// ---------------------------------------------------------------- evolution

void C_PlayerDataManager::NowCharaEvolutionInit() {
    const C_EvolutionCharaMaster* master = nullptr;
    for (RunStatePart* part : RunStatePart::All())
        if (!master) master = part->EvolutionMaster();
    const C_EvolutionChara* start =
        master ? master->GetEvolutionCharaSearchName(m_StartCharaEvolutionName) : nullptr;
    if (!start && master)
        eng::Log::Error("C_PlayerDataManager: no evolution form named \"" + m_StartCharaEvolutionName + "\"");
    SetNowCharaEvolution(start);
    PlayerEvolutionStatusNowEvoSet();
}

void C_PlayerDataManager::PlayerEvolutionStatusNowEvoSet() {
    for (RunStatePart* part : RunStatePart::All())
        if (part->ApplyNowEvolution(*this)) return;
    const C_EvolutionChara* form = GetNowCharaEvolution();
    if (!form || !m_PlayerEvolutionStatus) return;
    if (m_PlayerEvolutionStatus->m_CharaSpriteRanderer)
        m_PlayerEvolutionStatus->m_CharaSpriteRanderer->SetSprite(form->m_CharaSprite);
}

void C_PlayerDataManager::PurronominCountEvolutionCheck() {
    for (RunStatePart* part : RunStatePart::All()) part->PurronominCountEvolutionCheck(*this);
}

void C_PlayerDataManager::SetNextCharaRandomEvolution() {
    for (RunStatePart* part : RunStatePart::All()) part->SetNextCharaRandomEvolution(*this);
}

void C_PlayerDataManager::SetNowCharaEvolution(const C_EvolutionChara* form) {
    if (form) m_NowCharaEvolution = *form;
    else m_NowCharaEvolution.reset();
}

const C_EvolutionChara* C_PlayerDataManager::GetNowCharaEvolution() const {
    return m_NowCharaEvolution ? &*m_NowCharaEvolution : nullptr;
}

// ---------------------------------------------------------------- stories

std::string C_PlayerDataManager::StoryUnlockMessage(const std::string& storyName) {
    std::optional<std::string> title;
    for (RunStatePart* part : RunStatePart::All())
        if (!title) title = part->StoryTitle(storyName);
    if (!title) eng::Log::Error("C_PlayerDataManager: no story named \"" + storyName + "\"");
    return eng::Texts::Format("feed.story_unlocked", {{"title", title.value_or(storyName)}});
}

bool C_PlayerDataManager::SearchUnlockStory(const std::string& s_UnlockStory) const {
    for (const auto& s : m_UnlockStoryList)
        if (s == s_UnlockStory) return true;
    return false;
}

void C_PlayerDataManager::UnlockStory(const std::string& s_UnlockStoryName) {
    if (SearchUnlockStory(s_UnlockStoryName)) return;
    std::string message = StoryUnlockMessage(s_UnlockStoryName);
    for (RunStatePart* part : RunStatePart::All()) part->PostGameMessage(message);
    m_UnlockStoryList.push_back(s_UnlockStoryName);
}

void C_PlayerDataManager::HighScoreUnLockMessage() {
    for (RunStatePart* part : RunStatePart::All())
        for (const std::string& name : part->StoriesForScore(m_HighScore)) UnlockEarnedStory(name);
}

void C_PlayerDataManager::HighFloorUnLockMessage() {
    for (RunStatePart* part : RunStatePart::All())
        for (const std::string& name : part->StoriesForFloor(m_HighFloor)) UnlockEarnedStory(name);
}

void C_PlayerDataManager::UnlockEarnedStory(const std::string& name) {
    if (SearchUnlockStory(name)) return;
    m_UnlockStoryList.push_back(name);
    std::string message = StoryUnlockMessage(name);
    for (RunStatePart* part : RunStatePart::All()) part->PostGameMessage(message);
}

void C_PlayerDataManager::StoryUnlock() {
    auto isOpen = [this](const std::string& name) { return SearchUnlockStory(name) || m_DebugMode; };
    for (RunStatePart* part : RunStatePart::All()) part->OpenStories(isOpen);
}
