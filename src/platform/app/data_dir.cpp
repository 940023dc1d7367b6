/*
 * Decides where the game's data lives and whether this process may save there. Path works the
 * folder out afresh on each call, Ensure creates it, and Claim takes a lock on it and remembers
 * the outcome. The remembered outcome counts only while Path still names the claimed folder, so
 * changing the override or the environment makes it stale.
 */
#include "platform/app/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/app/data_dir_lock.h"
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

// HOME wins; the user database is asked only when it is unset or empty. Empty when neither knows a
// folder.
fs::path HomeFolder() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit, so 16384 bytes are used instead.
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry; only found being null tells that
    // apart.
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] != '\0')
        return found->pw_dir;
    return {};
}

}  // namespace

// The order is override, absolute XDG_DATA_HOME, then .local/share below the home folder. The
// override is used as it is, without kAppFolder appended.
fs::path DataDir::Path() {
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
    // Made absolute now so that a later change of working directory does not move the data. From
    // /work, saves/../alt becomes /work/alt.
    OverrideSlot() = ec ? dir : abs.lexically_normal();
}

bool DataDir::HasOverride() { return !OverrideSlot().empty(); }

std::optional<fs::path> DataDir::Ensure(std::string* why) {
    auto fail = [&](std::string message) -> std::optional<fs::path> {
        Log::Error(message);
        if (why) *why = std::move(message);
        return std::nullopt;
    };
    fs::path dir = Path();
    if (dir.empty())
        return fail("data folder: no home folder is known; set XDG_DATA_HOME or HOME, or pass --data-dir");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec))
        return fail(StrCat("data folder ", dir.string(), ": cannot create it: ",
                           ec ? ec.message() : std::string("a file of that name is in the way")));
    return dir;
}

namespace {

struct Claimed {
    bool done = false;
    fs::path folder;
    std::unique_ptr<DataDirLock> lock;
    bool inUse = false;
    std::string off;  // why nothing is saved there
};

Claimed& TheClaim() {
    static Claimed c;
    return c;
}

}  // namespace

bool DataDir::Claim() {
    Claimed& c = TheClaim();
    const fs::path dir = Path();
    if (c.done && c.folder == dir) return c.off.empty();
    // Resetting first destroys the previous folder's lock object before another one is made.
    c = Claimed{};
    // Set before the outcome is known, so a failure is remembered too: repeated calls for this
    // folder neither retry nor log again until Unclaim.
    c.done = true;
    c.folder = dir;
    std::string why;
    if (!Ensure(&why)) {
        c.off = why;
        return false;
    }
    c.lock = std::make_unique<DataDirLock>(dir);
    switch (c.lock->state()) {
        case DataDirLock::State::Held: return true;
        case DataDirLock::State::InUse:
            c.inUse = true;
            c.off = c.lock->problem();
            Log::Error(StrCat(c.off, "; this game saves nothing there"));
            return false;
        case DataDirLock::State::Unavailable:
            // A file system without locks still saves, as before there were locks.
            Log::Warning(StrCat(c.lock->problem(), "; saving without a lock"));
            return true;
    }
    return true;
}

// Reports what Claim found and tests nothing itself, so it is false before the first claim.
bool DataDir::InUseElsewhere() {
    const Claimed& c = TheClaim();
    return c.inUse && c.folder == Path();
}

// Empty also when this folder has not been claimed yet, so call Claim first. The reference may
// point into the claim, whose text changes with the next Claim or Unclaim.
const std::string& DataDir::SavingOff() {
    static const std::string none;
    const Claimed& c = TheClaim();
    return c.done && c.folder == Path() ? c.off : none;
}

void DataDir::Unclaim() { TheClaim() = Claimed{}; }

// Only builds the name; creating the folder is left to Ensure. An unknown folder gives an empty
// path, not a bare name that would land in the working directory.
fs::path DataDir::File(std::string_view name) {
    fs::path dir = Path();
    if (dir.empty()) return {};
    return dir / fs::path(std::string(name));
}

}  // namespace eng
