#pragma once
// Temporary files that an atomic write leaves behind when its process is killed mid-write.
#include <filesystem>
#include <vector>

namespace eng {

// Removes the temporary files of `target` (and of its siblings named "<target>.<suffix>",
// such as its backup) whose writing process is gone. Those of a running process are left to
// it. Returns the files removed; each is logged.
std::vector<std::filesystem::path> RemoveStaleTemporaryFiles(const std::filesystem::path& target);

}  // namespace eng
