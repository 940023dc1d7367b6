/*
 * Keeps typed values in memory under string keys and carries them to and from one save file, with
 * the previous save as a backup. Setters go through Put, which marks the store dirty and may save
 * at once; Save writes directly, SaveInBackground hands the formatted text to a writer, and both
 * pass PrepareWrite first. Read loads the file, moves a damaged one aside and falls back to the
 * backup. Three fields guard the disk: keepFile_ and writesRefused_ block writing, and fileIsGood_
 * tells whether the current file may become the backup. Save, DeleteFile and Reload wait for the
 * background writer before they touch the file.
 */
#include "platform/save/save_data.h"

#include <map>
#include <memory>
#include <system_error>

#include "platform/app/atomic_file.h"
#include "platform/app/data_dir.h"
#include "platform/app/stale_temp_files.h"
#include "platform/core/log.h"
#include "platform/core/str_cat.h"
#include "platform/core/utf8.h"
#include "platform/save/save_file_format.h"
#include "platform/save/save_writer.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Null when the key is absent or holds another type; nothing is converted. LoadFloat on a key
// stored as the int 3 therefore returns its fallback.
template <class T>
const T* Find(const SaveValues& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// "<file>.bad.N" for the smallest N not taken.
fs::path FreeOlderBadName(const fs::path& bad) {
    std::error_code ec;
    for (unsigned n = 1;; ++n) {
        fs::path candidate = bad;
        candidate += ".";
        candidate += std::to_string(n);
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // a taken name.
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

}  // namespace

SaveData::SaveData(fs::path file, Options options) : SaveData(std::move(file), options, {}) {}

// The refusal has to be in place before Read(), which moves a damaged file aside only when writes
// are allowed.
SaveData::SaveData(fs::path file, Options options, std::string refuseWrites)
    : file_(std::move(file)), options_(options), writesRefused_(std::move(refuseWrites)) {
    Read();
}

SaveData::~SaveData() {
    // Comes before the test of dirty_: a failed background write turns the flag back on, and
    // Save() then tries those values once more.
    WaitForWrites();
    if (dirty_) Save();
}

// False when a write handed to the background failed. With no writer made yet there is nothing to
// wait for, which counts as success.
bool SaveData::WaitForWrites() {
    if (!writer_ || writer_->Wait()) return true;
    dirty_ = true;  // the file does not hold the last values: they stay pending
    return false;
}

bool SaveData::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<SaveValueType> SaveData::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return eng::TypeOf(it->second);
}

std::vector<std::string> SaveData::Keys() const {
    // Copies of the keys, so a caller can delete or add entries while going through the list.
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& kv : values_) keys.push_back(kv.first);
    return keys;
}

bool SaveData::LoadBool(std::string_view key, bool fallback) const {
    const bool* v = Find<bool>(values_, key);
    return v ? *v : fallback;
}

int SaveData::LoadInt(std::string_view key, int fallback) const {
    const int* v = Find<int>(values_, key);
    return v ? *v : fallback;
}

float SaveData::LoadFloat(std::string_view key, float fallback) const {
    const float* v = Find<float>(values_, key);
    return v ? *v : fallback;
}

std::string SaveData::LoadString(std::string_view key, std::string_view fallback) const {
    const std::string* v = Find<std::string>(values_, key);
    return v ? *v : std::string(fallback);
}

std::vector<std::string> SaveData::LoadStringList(std::string_view key,
                                                  std::vector<std::string> fallback) const {
    const auto* v = Find<std::vector<std::string>>(values_, key);
    return v ? *v : std::move(fallback);
}

bool SaveData::SaveBool(std::string_view key, bool value) { return Put(key, value); }
bool SaveData::SaveInt(std::string_view key, int value) { return Put(key, value); }
bool SaveData::SaveFloat(std::string_view key, float value) { return Put(key, value); }

bool SaveData::SaveString(std::string_view key, std::string_view value) {
    // Checked before anything changes, so a refused text leaves the key's earlier value as it was.
    if (!IsValidUtf8(value)) {
        Log::Error(StrCat("save data ", path_.string(), ": value of '", key,
                          "' is not valid UTF-8 text; not stored"));
        return false;
    }
    return Put(key, std::string(value));
}

bool SaveData::SaveStringList(std::string_view key, std::vector<std::string> value) {
    // Every item is checked before Put, so a list is stored whole or not at all.
    for (size_t i = 0; i < value.size(); ++i) {
        if (!IsValidUtf8(value[i])) {
            Log::Error(StrCat("save data ", path_.string(), ": item ", std::to_string(i), " of '", key,
                              "' is not valid UTF-8 text; not stored"));
            return false;
        }
    }
    return Put(key, std::move(value));
}

// The value is in memory even when this returns false because of a failed save; dirty_ then stays
// set and a later save tries again. Only a malformed key leaves the values unchanged.
bool SaveData::Put(std::string_view key, SaveValue value) {
    if (!IsValidUtf8(key)) {
        Log::Error(StrCat("save data ", path_.string(), ": a key is not valid UTF-8 text; not stored"));
        return false;
    }
    auto it = values_.find(key);
    if (it != values_.end()) {
        // An equal value costs no write. With saveOnWrite on, dirty_ at this point means that an
        // earlier change has not reached the file, so setting the same value is a chance to try
        // again.
        if (SameSaveValue(it->second, value)) return options_.saveOnWrite && dirty_ ? Save() : true;
        // The new value may be of another type than the old one; the key then changes type.
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
    return options_.saveOnWrite ? Save() : true;
}

bool SaveData::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key succeeds without marking anything dirty or writing.
    if (it == values_.end()) return true;
    values_.erase(it);
    dirty_ = true;
    return options_.saveOnWrite ? Save() : true;
}

void SaveData::RefuseWrites(std::string why) {
    // A new reason is logged once on the next attempt to write; repeating the same one stays
    // quiet. An empty reason allows writing again.
    if (why != writesRefused_) refusalLogged_ = false;
    writesRefused_ = std::move(why);
}

bool SaveData::WritesRefused() {
    if (writesRefused_.empty()) return false;
    if (!refusalLogged_)
        Log::Warning(StrCat("save data ", file_.string(), ": not written: ", writesRefused_));
    refusalLogged_ = true;
    return true;
}

bool SaveData::Save() {
    // Keeps this write from overlapping one in the background, and brings back dirty_ if that one
    // failed, so its values are written here.
    WaitForWrites();
    if (!dirty_) return true;
    if (!PrepareWrite()) return false;
    const std::string text = FormatSaveFile(values_);
    // Done before the write replaces the old content. A file not known to be good is not copied,
    // so it cannot take the place of a usable backup.
    if (fileIsGood_) BackUpSaveFile(path_, BackupFile());
    // On failure dirty_ stays set, so the values remain pending.
    if (!WriteFileAtomic(path_, text)) return false;
    fileIsGood_ = true;
    dirty_ = false;
    return true;
}

// True means that the write was handed over, not that it reached the disk. A failure shows up in
// WaitForWrites(), which marks the values dirty again.
bool SaveData::SaveInBackground() {
    if (!dirty_) return true;
    if (!PrepareWrite()) return false;
    if (!writer_) writer_ = std::make_unique<SaveWriter>();
    // The text is formatted now, so later changes to the values do not get into this write. The
    // writer receives fileIsGood_ as it was before the next line sets it: a first save with no
    // file on disk asks for no backup.
    writer_->Post({path_, BackupFile(), FormatSaveFile(values_), fileIsGood_});
    fileIsGood_ = true;
    dirty_ = false;
    return true;
}

// The gate for both ways of saving. When it returns false, dirty_ is untouched and the changes
// live on in memory.
bool SaveData::PrepareWrite() {
    if (WritesRefused()) return false;
    if (file_.empty()) {
        Log::Error("save data: no data folder is known; changes are kept in memory only");
        return false;
    }
    // Set by Read() when the file had to stay where it is; DeleteFile(), Reload() and Rebind()
    // clear it.
    if (keepFile_) {
        Log::Error(
            StrCat("save data ", path_.string(),
                   ": not written, the file on disk holds data that could not be read or moved aside"));
        return false;
    }
    std::error_code ec;
    const fs::path folder = path_.parent_path();
    // A bare file name has no parent path, so there is no folder to create.
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            Log::Error(StrCat("save data ", path_.string(), ": cannot create its folder: ", ec.message()));
            return false;
        }
    }
    return true;
}

fs::path SaveData::BackupFile() const {
    fs::path bak = path_;
    // += extends the file name itself, where /= would name an entry inside a folder.
    bak += kBackupSuffix;
    return bak;
}

bool SaveData::DeleteFile() {
    // A write still under way could otherwise put the file back after it was deleted.
    WaitForWrites();
    if (WritesRefused()) return false;
    // Memory is emptied before the files are removed, so the values are gone even if a removal
    // fails. When writes are refused, the return above leaves them alone.
    values_.clear();
    dirty_ = false;
    keepFile_ = false;
    fileIsGood_ = false;
    if (file_.empty()) return true;
    std::error_code ec;
    // The backup goes too: it would bring the deleted values back after a damaged save.
    fs::remove(BackupFile(), ec);
    if (ec) Log::Warning(StrCat("save data ", BackupFile().string(), ": cannot delete it: ", ec.message()));
    fs::remove(path_, ec);
    // Removing a file that does not exist sets no error, so deleting twice succeeds.
    if (ec) {
        Log::Error(StrCat("save data ", path_.string(), ": cannot delete it: ", ec.message()));
        return false;
    }
    return true;
}

bool SaveData::Reload() {
    // Lets a posted write reach the file before it is read again. The wait may set dirty_, so the
    // flag is cleared after it; unsaved changes are dropped.
    WaitForWrites();
    values_.clear();
    dirty_ = false;
    keepFile_ = false;
    fileIsGood_ = false;
    return Read();
}

// Callers clear the values and flags first. True covers a missing file, which is simply an empty
// store; false means the file could not be used, even if the backup then supplied the values.
bool SaveData::Read() {
    if (file_.empty()) return true;
    // A linked save is read and written at its target; the link stays.
    std::string loop;
    path_ = FollowLinks(file_, &loop);
    if (path_.empty()) {
        Log::Error(
            StrCat("save data ", file_.string(), ": ", loop, "; starting empty and leaving it untouched"));
        keepFile_ = true;
        return false;
    }
    RemoveStaleTemporaryFiles(path_);
    std::error_code ec;
    const fs::file_status st = fs::status(path_, ec);
    // Tested before ec, because status() may report an error code for a missing file as well.
    // fileIsGood_ stays false, so the first save makes no backup.
    if (st.type() == fs::file_type::not_found) return true;
    std::string text, why;
    // The tests run left to right, so a folder or a device is not opened for reading.
    if (ec || !fs::is_regular_file(st) || !ReadWholeFile(path_, text, &why)) {
        if (why.empty())
            why = ec ? ec.message() : StrCat("it is ", NotARegularFile(path_), ", not a regular file");
        Log::Error(StrCat("save data ", path_.string(), ": cannot read it (", why,
                          "); starting empty and leaving the file untouched"));
        // Being unreadable does not prove damage, it may be a matter of permissions. So the file
        // is not moved aside as damaged content is, and this flag keeps an empty store from being
        // saved over it.
        keepFile_ = true;
        return false;
    }
    ContentError problem;
    bool blank = false;
    auto parsed = ParseSaveFile(text, path_.string(), problem, &blank);
    const bool haveBackup = fs::exists(fs::symlink_status(BackupFile(), ec));
    // Three cases: content that parses is taken; a blank file without a backup is taken as an
    // empty store, with a warning; a blank file beside a backup is treated as damaged.
    if (parsed && !(blank && haveBackup)) {
        values_ = std::move(*parsed);
        fileIsGood_ = true;
        if (blank) Log::Warning(StrCat("save data ", path_.string(), ": the file is empty; starting empty"));
        return true;
    }
    // The writer never leaves an empty file; beside a backup, one is a save cut to nothing.
    if (parsed) {
        // A blank file gets through the parser, so the report used by the messages below is filled
        // in here.
        problem.file = path_.string();
        problem.line = 0;
        problem.message = "the file is empty: the save was cut short";
    }
    // Unless the damaged file was moved aside, keepFile_ is set, and LoadBackup() then takes the
    // old values without writing over that file.
    if (!writesRefused_.empty()) {
        Log::Error(StrCat(problem.ToString(), "; it is left in place: ", writesRefused_));
        keepFile_ = true;
    } else if (MoveAside()) {
        Log::Error(StrCat(problem.ToString(), "; the file was moved aside to ", path_.string(), ".bad"));
    } else {
        Log::Error(StrCat(problem.ToString(),
                          "; it could not be moved aside, so it is left in place and not overwritten"));
        keepFile_ = true;
    }
    if (!haveBackup || !LoadBackup()) Log::Error(StrCat("save data ", path_.string(), ": starting empty"));
    return false;
}

// Takes the values of the previous save and, when the damaged file is out of the way, puts
// that save back in its place.
bool SaveData::LoadBackup() {
    const fs::path bak = BackupFile();
    std::string text, why;
    if (!ReadWholeFile(bak, text, &why)) {
        Log::Error(StrCat("save data ", bak.string(), ": cannot read the previous save (", why, ")"));
        return false;
    }
    ContentError problem;
    bool blank = false;
    auto parsed = ParseSaveFile(text, bak.string(), problem, &blank);
    if (!parsed) {
        Log::Error(StrCat(problem.ToString(), "; the previous save is damaged too"));
        return false;
    }
    values_ = std::move(*parsed);
    Log::Warning(StrCat("save data ", path_.string(), ": loaded the previous save from ", bak.string(),
                        "; only the last save is lost"));
    // The damaged file still occupies the path, so the restored values are held in memory only.
    if (keepFile_) return true;
    // Writes the backup's own text, not a newly formatted one. If that fails, fileIsGood_ stays
    // false, and the next save writes the values without touching the backup.
    if (WriteFileAtomic(path_, text)) {
        fileIsGood_ = true;
    } else {
        dirty_ = true;  // written on the next save
    }
    return true;
}

// With "a.sav" damaged and "a.sav.bad" present, the older copy becomes "a.sav.bad.1" and then
// "a.sav" becomes "a.sav.bad".
bool SaveData::MoveAside() {
    fs::path bad = path_;
    bad += ".bad";
    std::error_code ec;
    // The newest corrupt copy takes the .bad name; older ones keep theirs under a number.
    if (fs::exists(fs::symlink_status(bad, ec))) {
        const fs::path older = FreeOlderBadName(bad);
        fs::rename(bad, older, ec);
        if (ec) {
            Log::Error(
                StrCat("save data: cannot move ", bad.string(), " to ", older.string(), ": ", ec.message()));
            // Stops here because the rename below could replace the earlier copy that failed to
            // move.
            return false;
        }
        Log::Warning(
            StrCat("save data: the earlier corrupt copy ", bad.string(), " is kept as ", older.string()));
    }
    fs::rename(path_, bad, ec);
    if (ec) {
        Log::Error(
            StrCat("save data: cannot move ", path_.string(), " to ", bad.string(), ": ", ec.message()));
        return false;
    }
    return true;
}

void SaveData::Rebind(fs::path file) {
    // file_ and path_ still name the old file here, so pending changes go there and not into the
    // new one.
    Save();
    file_ = std::move(file);
    values_.clear();
    dirty_ = false;
    keepFile_ = false;
    fileIsGood_ = false;
    Read();
}

SaveData& SaveData::InDataFolder(std::string_view fileName, Options options) {
    // One store per file name, kept until the program ends, when the destructors save what is
    // still dirty. The pointers keep each store at a fixed address, so returned references stay
    // valid as the map grows. `options` count only on the call that creates the store.
    static std::map<std::string, std::unique_ptr<SaveData>, std::less<>> stores;
    const fs::path path = DataDir::File(fileName);
    // Another instance's folder is read, never written, not even to put a backup back.
    std::string refusal = DataDir::InUseElsewhere() ? DataDir::SavingOff() : std::string();
    auto it = stores.find(fileName);
    if (it == stores.end()) {
        it = stores
                 .emplace(std::string(fileName),
                          std::unique_ptr<SaveData>(new SaveData(path, options, std::move(refusal))))
                 .first;
    } else if (it->second->File() != path) {
        // What this folder's store still holds is written first, under the old rule.
        if (it->second->dirty_) it->second->Save();
        // Set before Rebind(), whose Read() asks whether it may move a damaged file aside or put a
        // backup back.
        it->second->RefuseWrites(std::move(refusal));
        it->second->Rebind(path);
    } else {
        // Renewed on each call, so a store stops or resumes writing as the folder's use by another
        // instance changes.
        it->second->RefuseWrites(std::move(refusal));
    }
    return *it->second;
}

SaveData& SaveData::Default() { return InDataFolder(kDefaultFileName); }

// Looked up on every call instead of being kept, so each access follows a changed data folder and
// the current write refusal.
SaveData& Prefs::Store() { return SaveData::InDataFolder(kFileName); }
int Prefs::GetInt(std::string_view key, int fallback) { return Store().LoadInt(key, fallback); }
bool Prefs::SetInt(std::string_view key, int value) { return Store().SaveInt(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
bool Prefs::DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
// Removes the file and its backup, not just the keys, and fails while writes are refused.
bool Prefs::DeleteAll() { return Store().DeleteFile(); }
bool Prefs::Save() { return Store().Save(); }
bool Prefs::Reload() { return Store().Reload(); }

}  // namespace eng
