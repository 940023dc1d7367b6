#pragma once
// Sprite sheets: one YAML file of named sprites (see docs/sprite-format.md), or a single PNG.
// Loading never throws; every problem becomes a ContentError naming file, line, sprite, field.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/render/sprite.h"

namespace eng::render {

struct SpriteSheet {
    std::string file;  // as named in messages, e.g. "Resources/Sprites/Player.yaml"
    std::vector<Sprite> sprites;

    const Sprite* Find(std::string_view name) const;
};

// `file` names the sheet in messages; `imageDir` is the folder image paths are relative to
// (empty refuses image sprites). Broken shapes are left out; the rest of the sheet loads.
SpriteSheet ParseSpriteSheet(std::string_view yaml, const std::string& file, const std::string& imageDir,
                             ContentErrors& errors);

// Reads and parses a sheet file; a missing or unreadable file is one error.
SpriteSheet LoadSpriteSheetFile(const std::string& path, const std::string& file, ContentErrors& errors);

// A PNG as a sheet holding one sprite, named after the file without extension, pivot at the centre.
SpriteSheet LoadImageSheetFile(const std::string& path, const std::string& file,
                               const std::string& spriteName, ContentErrors& errors);

}  // namespace eng::render
