#pragma once
// The user's data folder: save data, stored settings and screenshots live here.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DataDir {
public:
    static constexpr std::string_view kAppFolder = "purro";

    // The folder, not created: the override, else $XDG_DATA_HOME/purro (when absolute),
    // else $HOME/.local/share/purro (the password database's home when HOME is unset).
    // Empty only when no home folder is known at all.
    static std::filesystem::path Path();

    // `--data-dir DIR`. A relative folder is made absolute now so a later chdir does not move it.
    // An empty path goes back to the environment's folder.
    static void SetOverride(const std::filesystem::path& dir);
    static void ClearOverride() { SetOverride({}); }
    static bool HasOverride();

    // Creates the folder with its parents when missing. Logs and returns nothing on failure,
    // with the reason in `*why` when given.
    static std::optional<std::filesystem::path> Ensure(std::string* why = nullptr);

    // Path() / name, without creating anything. Empty when Path() is.
    static std::filesystem::path File(std::string_view name);

    // Claims Path() for this process for the rest of its life (see DataDirLock), creating it;
    // the game does it once at start, before anything is saved. False when nothing can be saved
    // there: another process holds it (this one then saves nothing there: SaveData refuses), or
    // there is no usable folder. SavingOff() then says why.
    static bool Claim();
    // Whether Path() is claimed by another process (as found by Claim()).
    static bool InUseElsewhere();
    // Why Claim() found that this process cannot save into Path(); empty when it can.
    static const std::string& SavingOff();
    // Lets the claimed folder go (tests; the game keeps it to the end).
    static void Unclaim();
};

}  // namespace eng
