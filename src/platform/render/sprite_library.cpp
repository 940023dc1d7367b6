/*
 * Turns resource paths into sprite sheets and sprites, loading a sheet on first request and
 * keeping the outcome, failure included, as long as the library lives. Sprite lookups go through
 * the sheet lookup, and problems from either pass through one step that stores them and, if asked,
 * logs them. The folder check simply requests each .yaml sheet it finds, so it fills the same
 * cache and error list. Returned pointers stay owned by the library.
 */
#include "platform/render/sprite_library.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace eng::render {

namespace {
// Compares whole path components, so `a/../b` is refused while a name like `a..b` passes.
bool InsideResources(std::string_view file) {
    fs::path p{std::string(file)};
    if (file.empty() || p.is_absolute()) return false;
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}
}  // namespace

SpriteLibrary::SpriteLibrary(std::string assetsDir, bool logProblems)
    : assetsDir_(std::move(assetsDir)), logProblems_(logProblems) {}

void SpriteLibrary::Report(ContentError e) {
    if (logProblems_) Log::Error(e.ToString());
    errors_.push_back(std::move(e));
}

const SpriteSheet* SpriteLibrary::GetSheet(std::string_view file) {
    // A null entry is a remembered failure and is returned here too, so a bad path is read and
    // reported once.
    if (auto it = sheets_.find(file); it != sheets_.end()) return it->second.get();
    std::unique_ptr<SpriteSheet> sheet;
    ContentErrors found;
    std::string rel = "Resources/" + std::string(file);
    if (!InsideResources(file)) {
        found.push_back({rel, 0, "", "", "",
                         "a sprite path names a file inside Resources/, got '" + std::string(file) + "'"});
    } else {
        fs::path base = fs::path(assetsDir_) / rel;
        fs::path yaml = base;
        // Appended rather than swapped in, so a dot in the name survives: `Ship.v2` becomes
        // `Ship.v2.yaml`.
        yaml += ".yaml";
        fs::path png = base;
        png += ".png";
        std::error_code ec;
        if (fs::exists(yaml, ec)) {
            sheet = std::make_unique<SpriteSheet>(LoadSpriteSheetFile(yaml.string(), rel + ".yaml", found));
        } else if (fs::exists(png, ec)) {
            sheet = std::make_unique<SpriteSheet>(
                LoadImageSheetFile(png.string(), rel + ".png", base.filename().string(), found));
        } else {
            found.push_back({rel + ".yaml", 0, "", "", "", "no sprite sheet (.yaml or .png) at this path"});
        }
    }
    for (auto& e : found) Report(std::move(e));
    // A sheet with errors but some usable sprites is kept. With errors and no sprites it becomes
    // null, so GetSprite leaves early without a second report.
    if (sheet && sheet->sprites.empty() && !found.empty()) sheet.reset();
    return sheets_.emplace(std::string(file), std::move(sheet)).first->second.get();
}

const Sprite* SpriteLibrary::GetSprite(std::string_view file, std::string_view name) {
    const SpriteSheet* sheet = GetSheet(file);
    if (!sheet) return nullptr;
    const Sprite* s = nullptr;
    if (name.empty()) {
        if (sheet->sprites.size() == 1) return &sheet->sprites[0];
    } else {
        s = sheet->Find(name);
        if (s) return s;
    }
    std::string key = std::string(file) + ":" + std::string(name);
    // A new key starts as false, so the first miss reports and repeats stay quiet.
    if (!reportedMissing_[key]) {
        reportedMissing_[key] = true;
        std::string message =
            name.empty() ? "the sheet holds " + std::to_string(sheet->sprites.size()) + " sprites; name one"
                         : "no sprite named '" + std::string(name) + "' in this sheet";
        Report({sheet->file, 0, std::string(name), "", "", message});
    }
    return nullptr;
}

const Sprite* SpriteLibrary::GetSprite(std::string_view path) {
    // The last colon splits: `a:b:c` is sheet `a:b`, sprite `c`.
    size_t colon = path.rfind(':');
    if (colon == std::string_view::npos) return GetSprite(path, "");
    return GetSprite(path.substr(0, colon), path.substr(colon + 1));
}

ContentErrors SpriteLibrary::CheckAll(const std::string& folder) {
    fs::path root = fs::path(assetsDir_) / "Resources";
    std::error_code ec;
    fs::path dir = root / folder;
    if (!fs::is_directory(dir, ec)) {
        Report({"Resources/" + folder, 0, "", "", "", "no such folder"});
    } else {
        std::vector<std::string> files;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            fs::path p = it->path();
            if (p.extension() != ".yaml") continue;  // PNGs are checked through the sheets that use them
            fs::path rel = fs::relative(p, root, ec);
            rel.replace_extension();
            files.push_back(rel.generic_string());
        }
        // Directory order is unspecified; sorting keeps the order of the reports stable.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) GetSheet(f);
    }
    return errors_;
}

}  // namespace eng::render
