/*
 * Copies the progress between the caller's variables and the keys of a save-data store, holding no
 * copy of its own: Record carries references, so PutRecord reads through them and ReadRecord
 * assigns through them, even though the record itself is const. ReadRecord passes each key through
 * StoredAs first, so one bad entry does not stop the others from being taken. The ranking is
 * converted by RunRanking and the options by their own text form. The first-start flag takes a
 * separate path, straight to the default store.
 */
#include "base/progress_save.h"

#include "platform/save/save_data.h"

namespace {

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
    // A missing key is not an error, so it is passed over without a message.
    if (!type) return false;
    if (*type == expected) return true;
    eng::Log::Error(ProgressSave::FileLabel() + ": key \"" + key + "\" holds " + KindName(*type) +
                    ", expected " + KindName(expected) + "; keeping the current value");
    return false;
}

}  // namespace

std::string ProgressSave::FileLabel() { return eng::SaveData::Default().File().filename().string(); }

std::string ProgressSave::OptionsLabel() { return FileLabel() + " (key " + kOptionDataKey + ")"; }

void ProgressSave::SetingDataLoad() {
    eng::SaveData& store = eng::SaveData::Default();
    if (store.HasKey(kDataInitFlgKey)) m_DataInitFlg = store.LoadBool(kDataInitFlgKey, m_DataInitFlg);
}

void ProgressSave::SetingDataSave() { eng::SaveData::Default().SaveBool(kDataInitFlgKey, m_DataInitFlg); }

void ProgressSave::PutRecord(eng::SaveData& store, const Record& record) {
    // Has to come before the writes, or each of them could reach the file alone and leave half a
    // record there.
    store.SetSaveOnWrite(false);
    store.SaveInt(kBagCoinKey, record.bagCoin);
    store.SaveInt(kHighFloorKey, record.highFloor);
    store.SaveInt(kHighScoreKey, record.highScore);
    store.SaveStringList(kUnlockStoryListKey, record.unlockedStories);
    store.SaveStringList(kUnlockCharaListKey, record.unlockedCharas);
    store.SaveString(kOptionDataKey, record.options.OptionsText());
    RunRanking::Save(store, record.ranking);
    const std::string& bindings = record.options.m_InputBindings;
    // Empty bindings are stored as no key at all, so an older entry does not linger; ReadRecord
    // then leaves m_InputBindings as it is.
    if (bindings.empty()) store.DeleteKey(kInputBindingsKey);
    else store.SaveString(kInputBindingsKey, bindings);
}

void ProgressSave::ReadRecord(eng::SaveData& store, const Record& record) {
    using T = eng::SaveValueType;
    // Counts are never negative: one that is (a changed file) keeps its current value, and the
    // rest of the save is still taken.
    auto count = [&](const char* key, int& out) {
        if (!StoredAs(store, key, T::Int)) return;
        const int v = store.LoadInt(key, out);
        // A stored -5 with 120 in the variable is logged and leaves 120; a stored 0 is accepted.
        if (v >= 0) {
            out = v;
            return;
        }
        eng::Log::Error(FileLabel() + ": key \"" + key + "\" holds " + std::to_string(v) +
                        ", a count below 0; keeping " + std::to_string(out));
    };
    count(kBagCoinKey, record.bagCoin);
    count(kHighFloorKey, record.highFloor);
    count(kHighScoreKey, record.highScore);
    if (StoredAs(store, kUnlockStoryListKey, T::StringList))
        record.unlockedStories = store.LoadStringList(kUnlockStoryListKey, record.unlockedStories);
    if (StoredAs(store, kUnlockCharaListKey, T::StringList))
        record.unlockedCharas = store.LoadStringList(kUnlockCharaListKey, record.unlockedCharas);
    if (StoredAs(store, kInputBindingsKey, T::String))
        record.options.m_InputBindings = store.LoadString(kInputBindingsKey);
    // Load returns an empty list for a missing key, so this check is what keeps the current
    // ranking in that case. A stored text that Load refuses does replace it with an empty list.
    if (StoredAs(store, RunRanking::kSaveKey, T::String))
        record.ranking = RunRanking::Load(store, FileLabel());
    if (StoredAs(store, kOptionDataKey, T::String))
        record.options.ReadOptionsText(store.LoadString(kOptionDataKey), OptionsLabel());
}
