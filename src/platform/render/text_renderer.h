#pragma once
// Labels drawn with SDL_ttf. Runs are rendered once in white and kept as textures (see
// TextTextureCache); colour, fading and the typing effect are applied when drawing, so a label
// that only changes colour, alpha or visible count is never rendered again.
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/math2d.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_texture_cache.h"

namespace eng::render {

class TextRenderer {
public:
    // An empty `fontPath` uses FindJapaneseFont(). `renderer` may be null for measuring only.
    explicit TextRenderer(SDL_Renderer* renderer, std::string fontPath = {}, TextCacheLimits limits = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False when no font could be opened (logged); drawing then does nothing.
    bool Ready() const { return ready_; }
    const std::string& FontPath() const { return fontPath_; }

    TextLayout Layout(const Label& label, float boxWidth, float boxHeight = 0);
    // Width and height of the text block, wrapped at `maxWidth` when > 0.
    Vec2 Measure(const Label& label, float maxWidth = 0);

    // `box` in screen pixels (y down): wrapping width, alignment frame.
    void Draw(const Label& label, const SDL_FRect& box);
    void Draw(const TextLayout& layout, const Label& label, const SDL_FRect& box);

    FontMetrics& Metrics();
    // Drops the cached run textures (the renderer lost them); runs are rendered again on use.
    void ForgetTextures() { cache_.Clear(); }
    const TextCacheStats& CacheStats() const { return cache_.Stats(); }

private:
    class TtfMetrics;
    TTF_Font* Font(int size, int outline = 0);
    const CachedText* RunTexture(const std::u32string& text, int size, int outline);
    void Blit(const CachedText& t, float x, float y, float clipWidth, Color color);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool ttfInit_ = false;
    bool ready_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unique_ptr<TtfMetrics> metrics_;
    TextTextureCache cache_;
};

}  // namespace eng::render
