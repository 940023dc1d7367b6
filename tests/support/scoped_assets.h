#pragma once
// Points the resources at another assets folder until the end of the scope, so that a failed
// assertion cannot leave the next test reading the wrong folder.
#include <filesystem>

#include "platform/content/resources.h"

namespace testing_support {

class ScopedAssetsDir {
public:
    explicit ScopedAssetsDir(const std::filesystem::path& dir) : previous_(eng::Resources::AssetsDir()) {
        eng::Resources::SetAssetsDir(dir);
    }
    ~ScopedAssetsDir() { eng::Resources::SetAssetsDir(previous_); }
    ScopedAssetsDir(const ScopedAssetsDir&) = delete;
    ScopedAssetsDir& operator=(const ScopedAssetsDir&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace testing_support
