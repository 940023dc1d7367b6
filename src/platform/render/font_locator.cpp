/*
 * Finds a font file with Japanese glyphs on the running system. Fontconfig is asked for its best
 * match first, then for its sorted list of candidates, and each font must list Japanese among its
 * languages before its path is taken. If that yields no existing file, a fixed list of paths is
 * tried in order. The outcome, even an empty one, is kept for the life of the process.
 */
#include "platform/render/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "platform/core/log.h"

namespace eng::render {

namespace {

bool CoversJapanese(FcPattern* font) {
    // Fontconfig lends this set from the pattern, so it is not freed here.
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// Copies the path into a string because fontconfig's pointer dies with the pattern; empty when the
// pattern names no file.
std::string FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    return reinterpret_cast<const char*>(file);
}

}  // namespace

std::string MatchFontWithFontconfig(const std::string& patternText) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText.c_str()));
    if (pattern) {
        // Fontconfig requires both substitutions before matching or sorting: the configured rules
        // first, then defaults for whatever is still unset.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        // FcFontMatch always answers with something; a Latin-only font is no answer here.
        if (match && result == FcResultMatch && CoversJapanese(match)) path = FileOf(match);
        if (match) FcPatternDestroy(match);
        // Second pass, from nearest to farthest, stopping at the first font that covers Japanese
        // and has a file.
        if (path.empty()) {
            FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
            for (int i = 0; sorted && i < sorted->nfont && path.empty(); ++i) {
                FcPattern* candidate = FcFontRenderPrepare(config, pattern, sorted->fonts[i]);
                if (candidate && CoversJapanese(candidate)) path = FileOf(candidate);
                if (candidate) FcPatternDestroy(candidate);
            }
            if (sorted) FcFontSetDestroy(sorted);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return path;
}

const std::string& FindJapaneseFont() {
    // Initialised once, so a font installed later is not seen until the process restarts.
    static const std::string found = [] {
        std::string path = MatchFontWithFontconfig();
        std::error_code ec;
        if (!path.empty() && std::filesystem::exists(path, ec)) return path;
        // Where the usual Japanese font packages put their files, for systems whose
        // fontconfig is missing or not set up.
        static const char* const kWellKnown[] = {
            "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
            "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
            "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        };
        // The first file that exists wins; its glyphs are not checked.
        for (const char* p : kWellKnown)
            if (std::filesystem::exists(p, ec)) {
                Log::Warning(std::string("text: fontconfig found no Japanese font; using ") + p);
                return std::string(p);
            }
        Log::Error("text: no font with Japanese glyphs found (install fonts-ipafont-gothic)");
        return std::string();
    }();
    return found;
}

}  // namespace eng::render
