/*
 * Cleans up temporary files whose writer died before renaming them. It scans the target's folder,
 * picks names of the form that WriteFileAtomic creates, reads the process id out of each and keeps
 * those whose process still exists. Matches are collected first and deleted after the scan, so the
 * folder is not changed while it is being walked.
 */
#include "platform/app/stale_temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/str_cat.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The writer's process id of ".<name>.tmp.<pid>.<n>" when `name` is `base` or "<base>.<suffix>".
bool TemporaryOf(std::string_view file, std::string_view base, long& pid) {
    // The file must hold a leading dot, the base name and at least one more character. For base
    // "save" and file ".save.bak.tmp.123.4", `rest` becomes ".bak.tmp.123.4", the part before
    // ".tmp." is ".bak", and `pid` is 123.
    if (file.size() < base.size() + 2 || file[0] != '.' || file.substr(1, base.size()) != base) return false;
    std::string_view rest = file.substr(1 + base.size());
    // The last ".tmp." is taken, so a suffix may contain that text itself.
    const size_t tmp = rest.rfind(".tmp.");
    if (tmp == std::string_view::npos) return false;
    // Between the base name and ".tmp." only a ".suffix" may stand.
    const std::string_view between = rest.substr(0, tmp);
    if (!between.empty() && (between[0] != '.' || between.size() < 2)) return false;
    const std::string_view numbers = rest.substr(tmp + 5);
    const size_t dot = numbers.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view p = numbers.substr(0, dot), n = numbers.substr(dot + 1);
    // from_chars would accept a minus sign, so the digits are checked first. A number too large
    // for long gives an error code below and the file is not matched.
    if (!AllDigits(p) || !AllDigits(n)) return false;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), pid);
    return ec == std::errc() && end == p.data() + p.size() && pid > 0;
}

bool Running(long pid) {
    // Our own process writes nothing while a store is being opened.
    if (pid == static_cast<long>(getpid())) return false;
    // Signal 0 delivers nothing and just tests for the process. EPERM means that it exists under
    // another user, so ESRCH is the one error read as gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

std::vector<fs::path> RemoveStaleTemporaryFiles(const fs::path& target) {
    std::vector<fs::path> removed;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string base = target.filename().string();
    if (base.empty()) return removed;
    std::error_code ec;
    std::vector<fs::path> stale;
    // A folder that cannot be opened yields no files. An error during the scan ends it, and the
    // files found so far are still removed.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        long pid = 0;
        std::error_code type;
        if (TemporaryOf(it->path().filename().string(), base, pid) && !Running(pid) &&
            it->is_regular_file(type))
            stale.push_back(it->path());
    }
    for (const auto& f : stale) {
        std::error_code rm;
        // False without an error means the file had already disappeared; it is neither logged nor
        // returned.
        if (fs::remove(f, rm)) {
            Log::Warning(
                StrCat("removed ", f.string(), ", a temporary file left by a save that was interrupted"));
            removed.push_back(f);
        } else if (rm) {
            Log::Warning(StrCat("cannot remove the stale temporary file ", f.string(), ": ", rm.message()));
        }
    }
    return removed;
}

}  // namespace eng
