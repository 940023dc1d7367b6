#pragma once
// A fresh data folder for the life of a test.
#include <filesystem>

#include "platform/app/data_dir.h"
#include "platform/save/save_data.h"
#include "support/temp_dir.h"

namespace testing_support {

// Points the save-data store at a fresh folder for the life of a test; nested ones give the
// outer folder back.
class ScopedDataDir {
public:
    ScopedDataDir() : outer_(eng::DataDir::HasOverride() ? eng::DataDir::Path() : std::filesystem::path()) {
        eng::DataDir::SetOverride(dir_.path());
    }
    ~ScopedDataDir() { eng::DataDir::SetOverride(outer_); }
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path SaveFile() const { return dir_.path() / eng::SaveData::kDefaultFileName; }

private:
    std::filesystem::path outer_;
    TempDir dir_;
};

}  // namespace testing_support
