/*
 * Joins the parts of the run state into one component. Init loads what is stored, Update steps the
 * end of a run and then the evolution check, and a raised score or floor record leads on to the
 * story unlocks. Questions for other subsystems go out to the registered RunStatePart objects, so
 * this code needs no knowledge of who answers.
 */
#include "base/player_data_manager.h"

#include "platform/save/save_data.h"

PURRO_REGISTER_COMPONENT(C_PlayerDataManager)

// ---------------------------------------------------------------- lifetime

void C_PlayerDataManager::Init() {
    SingletonComponent::Init();
    // Taken only once: a repeated Init would otherwise record loaded values as the scene's.
    if (!m_SceneValues) {
        m_SceneValues = std::make_shared<C_PlayerDataManager>();
        Type().copyFields(this, m_SceneValues.get());
    }
    SetingDataLoad();
    if (m_DataInitFlg) m_DataInitFlg = false;
    SetingDataSave();
    PlayerDataLoad();
    // Comes last because the language code arrives with the options in the record just loaded.
    ApplyLanguage();
}

void C_PlayerDataManager::ApplyLanguage() { UseChosenLanguage(OptionsLabel()); }

void C_PlayerDataManager::OnDestroy() {
    // Only quitting saves: a run state destroyed while the game goes on (the options' reset)
    // must not write back what the reset just removed.
    eng::World* world = eng::World::CurrentOrNull();
    // The instance test keeps a component that is not the run state in charge from overwriting the
    // stored progress with its own values.
    if (world && world->shuttingDown() && _isInitialized && _instance.get() == this) PlayerDataSave();
}

void C_PlayerDataManager::Update() {
    StepRunEnd(*this);
    PurronominCountEvolutionCheck();
}

// ---------------------------------------------------------------- stored data

void C_PlayerDataManager::PlayerDataSave() {
    eng::SaveData& store = eng::SaveData::Default();
    PutRecord(store, StoredRecord());
    store.Save();
    store.SetSaveOnWrite(true);
}

void C_PlayerDataManager::PlayerProgressSave() {
    eng::SaveData& store = eng::SaveData::Default();
    PutRecord(store, StoredRecord());
    store.SaveInBackground();
    store.SetSaveOnWrite(true);
}

// One list serves both directions, saving from these fields and loading into them, so both must
// agree on what it holds. The options part is handed over as *this.
ProgressSave::Record C_PlayerDataManager::StoredRecord() {
    return {m_BagCoin, m_HighFloor, m_HighScore, m_UnlockStoryList, m_UnlockCharaList, *this, m_Ranking};
}

void C_PlayerDataManager::PlayerDataLoad() { ReadRecord(eng::SaveData::Default(), StoredRecord()); }

C_PlayerDataManager* C_PlayerDataManager::RestartClean() {
    // Both are held in locals because they are still needed after this component is destroyed; the
    // shared pointer keeps the scene's values alive.
    std::shared_ptr<C_PlayerDataManager> sceneValues = m_SceneValues;
    eng::GameObject* host = gameObject();
    _isInitialized = false;  // a destroyed run state must not save on the way out
    eng::Destroy(this);
    // Cleared before the new component is added, so that the old one no longer stands as the
    // instance when its successor initialises.
    _instance = nullptr;
    // The new one initialises on creation (it finds no stored file), then takes the scene's values.
    auto* fresh = host->AddComponent<C_PlayerDataManager>();
    if (sceneValues) {
        Type().copyFields(sceneValues.get(), fresh);
        // The new component's own Init recorded plain defaults as its scene values, so the
        // snapshot is replaced along with the fields; a second reset then still finds the real
        // ones.
        fresh->m_SceneValues = sceneValues;
    }
    fresh->m_DataInitFlg = false;
    return fresh;
}

// ---------------------------------------------------------------- the run

void C_PlayerDataManager::GameMainStart() {
    // The parts start first, since NowCharaEvolutionInit below asks them for the master list and
    // to apply the form.
    for (RunStatePart* part : RunStatePart::All()) part->RunStart();
    ResetRunEvolution();
    NowCharaEvolutionInit();
    ResetRunFigures();
}

int C_PlayerDataManager::RankThisRun(int floorsCleared) {
    const C_EvolutionChara* form = GetNowCharaEvolution();
    // A run without a current form is entered under the start form's name.
    return EnterRanking(floorsCleared, form ? form->m_Name : m_StartCharaEvolutionName);
}

void C_PlayerDataManager::AddScore(int m_AddScore) {
    if (RaiseScore(m_AddScore)) HighScoreUnLockMessage();
}

void C_PlayerDataManager::AddMapFloor() {
    if (RaiseFloor()) HighFloorUnLockMessage();
}

// ---------------------------------------------------------------- evolution

void C_PlayerDataManager::NowCharaEvolutionInit() {
    // A null start form clears the current one, and ShowFormPicture then leaves the picture as it
    // is.
    SetNowCharaEvolution(StartForm());
    PlayerEvolutionStatusNowEvoSet();
}

void C_PlayerDataManager::PlayerEvolutionStatusNowEvoSet() {
    // The first part that reports the form as applied ends the search; setting the picture alone
    // is the fallback when none does.
    for (RunStatePart* part : RunStatePart::All())
        if (part->ApplyNowEvolution(*this)) return;
    ShowFormPicture();
}

void C_PlayerDataManager::PurronominCountEvolutionCheck() {
    for (RunStatePart* part : RunStatePart::All()) part->PurronominCountEvolutionCheck(*this);
}

void C_PlayerDataManager::SetNextCharaRandomEvolution() {
    for (RunStatePart* part : RunStatePart::All()) part->SetNextCharaRandomEvolution(*this);
}

// ---------------------------------------------------------------- stories

void C_PlayerDataManager::HighScoreUnLockMessage() { UnlockStoriesForScore(m_HighScore); }

void C_PlayerDataManager::HighFloorUnLockMessage() { UnlockStoriesForFloor(m_HighFloor); }

void C_PlayerDataManager::StoryUnlock() { OpenUnlockedStories(m_DebugMode); }
