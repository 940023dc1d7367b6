#pragma once
// The user's data folder: save data, stored settings and screenshots live here.
#include <filesystem>
#include <optional>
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

    // Creates the folder with its parents when missing. Logs and returns nothing on failure.
    static std::optional<std::filesystem::path> Ensure();

    // Path() / name, without creating anything. Empty when Path() is.
    static std::filesystem::path File(std::string_view name);
};

}  // namespace eng
