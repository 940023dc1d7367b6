#pragma once
// The save-data store: typed values by key in one YAML file of the data folder.
//
// Loading a key returns the given fallback when the key is missing or holds another kind
// (an int is not read as a float, nor a float as an int). A missing file is an empty store.
// A corrupt file (cut short, changed, or not a save file) is moved aside to "<file>.bad" (an older
// .bad becomes "<file>.bad.1", ".bad.2"...) and logged with the file and the line; the previous
// save, kept as "<file>.bak" by every Save(), is loaded and put back in its place, else the store
// starts empty. A file that cannot be read, or cannot be moved aside, is never overwritten by
// Save() (only DeleteFile() removes it). Every write goes through WriteFileAtomic; temporary
// files of a write that was killed are removed when the store opens. A file that is a symbolic
// link is read and written at its target, and the link stays; a path that is not a regular file
// (a folder, a FIFO, a device) is neither read nor replaced. Use from one thread (a background
// save writes on a thread of the store's own).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save/save_value.h"

namespace eng {

class SaveWriter;

class SaveData {
public:
    static constexpr std::string_view kDefaultFileName = "savedata.yaml";
    static constexpr std::string_view kBackupSuffix = ".bak";

    struct Options {
        // Write the file after every change (a change to the same value writes nothing).
        bool saveOnWrite = false;
    };

    // Reads `file` now. The folder is created on the first save.
    explicit SaveData(std::filesystem::path file) : SaveData(std::move(file), Options{}) {}
    SaveData(std::filesystem::path file, Options options);
    // Writes unsaved changes (failures are logged).
    ~SaveData();
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    // The game's store: savedata.yaml in the data folder, saved on every write. It follows
    // a change of the data folder (flushing, then reading the new folder's file).
    static SaveData& Default();
    // The store of another file in the data folder, same rules (one instance per name).
    static SaveData& InDataFolder(std::string_view fileName, Options options = {true});

    const std::filesystem::path& File() const { return file_; }
    // Beside the link's target when File() is a symbolic link.
    std::filesystem::path BackupFile() const;

    bool HasKey(std::string_view key) const;
    std::optional<SaveValueType> TypeOf(std::string_view key) const;
    std::vector<std::string> Keys() const;

    bool LoadBool(std::string_view key, bool fallback) const;
    int LoadInt(std::string_view key, int fallback) const;
    float LoadFloat(std::string_view key, float fallback) const;
    std::string LoadString(std::string_view key, std::string_view fallback = {}) const;
    std::vector<std::string> LoadStringList(std::string_view key,
                                            std::vector<std::string> fallback = {}) const;

    // True when the value is kept (and, with saveOnWrite, written). Keys and texts must be
    // valid UTF-8: anything else is refused with a log line and changes nothing.
    bool SaveBool(std::string_view key, bool value);
    bool SaveInt(std::string_view key, int value);
    bool SaveFloat(std::string_view key, float value);
    bool SaveString(std::string_view key, std::string_view value);
    bool SaveStringList(std::string_view key, std::vector<std::string> value);

    bool DeleteKey(std::string_view key);

    // Writes unsaved changes. True when the file holds every value; false (logged) otherwise,
    // and the changes stay pending for the next Save().
    bool Save();
    // The same, without waiting for the disk: the text is made now and written (backup, write,
    // flush, rename) on the store's writer thread. False when nothing can be written (no data
    // folder, a file that must be kept). A failed write is logged, and its changes are pending
    // again at the next call that waits for it: Save, WaitForWrites, Reload, DeleteFile.
    bool SaveInBackground();
    // Waits for background writes. False when one failed (its changes are pending again).
    bool WaitForWrites();
    bool Dirty() const { return dirty_; }

    // Removes the file (and its backup) and forgets every value. True when the file is gone (or
    // was never there).
    bool DeleteFile();

    // Forgets unsaved changes and reads the file again. False when it was unreadable or corrupt.
    bool Reload();

    void SetSaveOnWrite(bool on) { options_.saveOnWrite = on; }

    // While set, Save() and DeleteFile() leave the file alone and return false (said once in the
    // log with `why`); values are kept in memory. The data folder's stores are set so while
    // another process holds the folder (DataDir::InUseElsewhere()).
    void RefuseWrites(std::string why);

private:
    // Refusing writes from the start (see RefuseWrites): opening then moves and restores nothing.
    SaveData(std::filesystem::path file, Options options, std::string refuseWrites);
    bool Put(std::string_view key, SaveValue value);
    bool WritesRefused();
    bool PrepareWrite();
    bool Read();
    bool MoveAside();
    bool LoadBackup();
    void Rebind(std::filesystem::path file);

    std::filesystem::path file_;
    // file_ with its symbolic links followed (when it opened): where reads and writes go.
    std::filesystem::path path_;
    Options options_;
    SaveValues values_;
    bool dirty_ = false;
    // Set when the file on disk holds data we could not take in; Save() leaves it alone.
    bool keepFile_ = false;
    // Set when the file on disk is a complete save (read cleanly or written by us): only such a
    // file becomes the backup.
    bool fileIsGood_ = false;
    std::string writesRefused_;
    bool refusalLogged_ = false;
    std::unique_ptr<SaveWriter> writer_;  // made by the first background save
};

// Stored integer settings ("Mute"): prefs.yaml in the data folder, written on every change.
class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.yaml";

    static int GetInt(std::string_view key, int fallback = 0);
    static bool SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();
    // Reads prefs.yaml again, as a new run would.
    static bool Reload();

    static SaveData& Store();
};

}  // namespace eng
