#pragma once
// Sprites by resource path: GetSprite("Sprites/Player", "Form01") reads
// <assets>/Resources/Sprites/Player.yaml (or Player.png) once and keeps it.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/content_error.h"
#include "platform/render/sprite_sheet.h"

namespace eng::render {

class SpriteLibrary {
public:
    // `assetsDir` holds Resources/; messages name files relative to it. A quiet library only
    // keeps its problems in Errors() (the content check reports them once, itself).
    explicit SpriteLibrary(std::string assetsDir, bool logProblems = true);

    // Nothing (logged once, and kept in Errors()) when the sheet or the sprite is missing.
    // A PNG sheet holds one sprite named after the file; an empty name picks a sheet's only sprite.
    const Sprite* GetSprite(std::string_view file, std::string_view name);
    // "Sprites/Player:Form01", the form templates and scenes use.
    const Sprite* GetSprite(std::string_view path);
    const SpriteSheet* GetSheet(std::string_view file);

    // Loads every sheet under Resources/<folder>; returns every problem found so far (`purro check`).
    ContentErrors CheckAll(const std::string& folder = "Sprites");

    const ContentErrors& Errors() const { return errors_; }

private:
    void Report(ContentError e);

    std::string assetsDir_;
    bool logProblems_ = true;
    std::map<std::string, std::unique_ptr<SpriteSheet>, std::less<>> sheets_;  // null: failed to load
    std::map<std::string, bool, std::less<>> reportedMissing_;
    ContentErrors errors_;
};

}  // namespace eng::render
