/*
 * Works out where the user's data lives and creates that folder on request. Path decides on every
 * call, from the override slot first and the environment after it, so a changed override or
 * variable takes effect at the next call. Ensure and File both build on Path, but Ensure alone
 * touches the disk. An empty path means that no folder is known, and callers must check for it.
 */
#include "platform/app/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/str_cat.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

fs::path& OverrideSlot() {
    static fs::path dir;
    return dir;
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path HomeFolder() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit; 16384 bytes are used then. The strings
    // in `entry` point into `buf`, so the result must be copied to a path before `buf` goes.
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] != '\0')
        return found->pw_dir;
    return {};
}

}  // namespace

fs::path DataDir::Path() {
    // The override is the data folder itself: kAppFolder is not appended to it, while
    // XDG_DATA_HOME=/srv/data gives /srv/data/purro.
    if (!OverrideSlot().empty()) return OverrideSlot();
    // Relative values are invalid by the XDG rules and are ignored.
    fs::path xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / kAppFolder;
    fs::path home = HomeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / kAppFolder;
}

void DataDir::SetOverride(const fs::path& dir) {
    if (dir.empty()) {
        OverrideSlot().clear();
        return;
    }
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    // Normalising is purely textual, so /a/b/../c is kept as /a/c. If the absolute form cannot be
    // found, the folder is kept as given.
    OverrideSlot() = ec ? dir : abs.lexically_normal();
}

bool DataDir::HasOverride() { return !OverrideSlot().empty(); }

std::optional<fs::path> DataDir::Ensure() {
    fs::path dir = Path();
    if (dir.empty()) {
        Log::Error("data folder: no home folder is known; set XDG_DATA_HOME or HOME, or pass --data-dir");
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The second test catches a path that exists but is not a folder.
    if (ec || !fs::is_directory(dir, ec)) {
        Log::Error(StrCat("data folder ", dir.string(), ": cannot create it: ",
                          ec ? ec.message() : std::string("a file of that name is in the way")));
        return std::nullopt;
    }
    return dir;
}

fs::path DataDir::File(std::string_view name) {
    fs::path dir = Path();
    if (dir.empty()) return {};
    return dir / fs::path(std::string(name));
}

}  // namespace eng
