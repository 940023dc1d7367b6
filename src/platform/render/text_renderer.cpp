/*
 * Turns labels into textured rectangles with SDL_ttf. Draw lays a label out into runs, RunTexture
 * finds or renders the texture of each run, and Blit tints, fades and clips it on its way to the
 * renderer. Layout measures through TtfMetrics, which shares the renderer's table of opened fonts,
 * so text is measured with the font objects that draw it. The constructor settles ready_, which
 * both Draw calls test; measuring works without it.
 */
#include "platform/render/text_renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/frame_gate.h"
#include "platform/render/font_locator.h"
#include "platform/core/utf8.h"

namespace eng::render {

constexpr int kMinSize = 1, kMaxSize = 512;

class TextRenderer::TtfMetrics : public FontMetrics {
public:
    explicit TtfMetrics(TextRenderer& owner) : owner_(owner) {}

    float Advance(char32_t cp, int size) override {
        // Size in the high half, code point in the low half: size 32 and U+0041 give 0x2000000041.
        std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | cp;
        if (auto it = advances_.find(key); it != advances_.end()) return it->second;
        int advance = 0;
        TTF_Font* f = owner_.Font(size);
        if (f &&
            TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance) != 0)
            advance = 0;
        // A missing font or a failed lookup is remembered as 0 too, so it is tried once per
        // character and size.
        return advances_[key] = static_cast<float>(advance);
    }
    float Ascent(int size) override {
        TTF_Font* f = owner_.Font(size);
        // Without a font the pixel size stands in, here and for the line height, so lines still
        // get a height.
        return f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(size);
    }
    float LineHeight(int size) override {
        TTF_Font* f = owner_.Font(size);
        return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(size);
    }
    float RunWidth(std::u32string_view text, int size) override {
        TTF_Font* f = owner_.Font(size);
        if (!f) return FontMetrics::RunWidth(text, size);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, EncodeUtf8(text).c_str(), &w, &h) != 0) return FontMetrics::RunWidth(text, size);
        return static_cast<float>(w);
    }

private:
    TextRenderer& owner_;
    std::unordered_map<std::uint64_t, float> advances_;
};

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string fontPath, TextCacheLimits limits)
    : renderer_(renderer),
      fontPath_(fontPath.empty() ? FindJapaneseFont() : std::move(fontPath)),
      cache_(limits) {
    // Made before the early returns below, because Layout() and Metrics() dereference it even when
    // no font opens.
    metrics_ = std::make_unique<TtfMetrics>(*this);
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
        return;
    }
    ttfInit_ = true;
    if (fontPath_.empty()) return;  // FindJapaneseFont logged why
    // Opening one size proves that the path works; 32 is also a label's default size, and the font
    // stays in the table.
    ready_ = Font(32) != nullptr;
}

TextRenderer::~TextRenderer() {
    cache_.Clear();
    // Fonts have to be closed before TTF_Quit shuts the library down. A null entry is a size that
    // failed to open.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfInit_) TTF_Quit();
}

TTF_Font* TextRenderer::Font(int size, int outline) {
    if (!ttfInit_ || fontPath_.empty()) return nullptr;
    // Clamped before the key is built, so size 900 shares the font of 512 and size 0 that of 1.
    size = std::clamp(size, kMinSize, kMaxSize);
    auto key = std::make_pair(size, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    if (!f) {
        Log::Error("text: cannot open font " + fontPath_ + ": " + TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);  // per font object: outlined sizes keep their own
    }
    // A failed open is stored as null, so it is logged once per size and outline instead of on
    // every draw.
    return fonts_[key] = f;
}

FontMetrics& TextRenderer::Metrics() { return *metrics_; }

TextLayout TextRenderer::Layout(const Label& label, float boxWidth, float boxHeight) {
    return LayoutText(label, boxWidth, boxHeight, *metrics_);
}

Vec2 TextRenderer::Measure(const Label& label, float maxWidth) {
    TextLayout l = Layout(label, maxWidth, 0);
    return {l.width, l.height};
}

const CachedText* TextRenderer::RunTexture(const std::u32string& text, int size, int outline) {
    std::string utf8 = EncodeUtf8(text);
    // The text comes last, so slashes inside it cannot make two different runs share a key.
    std::string key = std::to_string(size) + "/" + std::to_string(outline) + "/" + utf8;
    if (const CachedText* hit = cache_.Find(key)) return hit;
    TTF_Font* f = Font(size, outline);
    if (!f) return nullptr;
    // White, because the colour set in Blit multiplies the pixels, and white times a colour is
    // that colour.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;  // nothing to draw (e.g. only spaces)
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    // The size is copied while the surface still exists; the surface is freed next, whether or not
    // the texture was made.
    CachedText value{tex, s->w, s->h};
    SDL_FreeSurface(s);
    if (!tex) {
        Log::Error(std::string("text: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++cache_.Stats().renders;
    return cache_.Insert(key, value);
}

void TextRenderer::Blit(const CachedText& t, float x, float y, float clipWidth, Color color) {
    // A negative clip means the full width. Other clips round up, so 10.2 keeps 11 columns, and
    // stop at the texture's edge.
    int w = clipWidth < 0 ? t.width : std::min(t.width, static_cast<int>(std::ceil(clipWidth)));
    if (w <= 0) return;
    SDL_Color c = color.ToSDL();
    if (c.a == 0) return;
    // Set on every draw, since one texture serves labels of different colours, and both the shadow
    // and the body.
    SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_Rect src{0, 0, w, t.height};
    SDL_FRect dst{x, y, static_cast<float>(w), static_cast<float>(t.height)};
    FrameGate::Copy(renderer_, t.texture, &src, &dst);
}

void TextRenderer::Draw(const Label& label, const SDL_FRect& box) {
    if (!ready_ || !renderer_ || label.visibleCharacters == 0 || label.color.a <= 0) return;
    Draw(Layout(label, box.w, box.h), label, box);
}

void TextRenderer::Draw(const TextLayout& layout, const Label& label, const SDL_FRect& box) {
    if (!ready_ || !renderer_) return;
    const int visible = label.visibleCharacters < 0 ? INT_MAX : label.visibleCharacters;
    // At least one pixel: a thickness of 0.3 rounds to 0 and is raised to 1.
    const int outline = label.effect == TextEffect::Outline
                            ? std::max(1, static_cast<int>(std::lround(label.effectSize)))
                            : 0;
    const float shadow = label.effect == TextEffect::Shadow ? label.effectSize : 0;
    Color effect = label.effectColor;
    // Run colours already carry the label's alpha, the effect colour does not: 0.85 on a
    // half-faded label becomes 0.425.
    effect.a *= label.color.a;
    for (const TextLine& line : layout.lines) {
        for (const TextRun& run : line.runs) {
            // With 7 characters visible, a run of 4 starting at 5 shows 2; a run starting at 9
            // gets -2, clamped to 0.
            int shown = std::clamp(visible - run.firstChar, 0, run.charCount);
            if (shown == 0) continue;
            float clip = -1;
            if (shown < run.charCount)
                clip = metrics_->RunWidth(std::u32string_view(run.text).substr(0, shown), run.size);
            float x = box.x + run.x, y = box.y + run.top;
            // Each texture is drawn right after it is fetched: fetching the next may evict it.
            if (outline > 0) {
                // The outlined texture is larger by the outline on each side, so it starts that
                // much further up and left. A clip of 40 with outline 2 becomes 44.
                if (const CachedText* o = RunTexture(run.text, run.size, outline))
                    Blit(*o, x - outline, y - outline, clip < 0 ? -1 : clip + 2.0f * outline, effect);
            }
            const CachedText* body = RunTexture(run.text, run.size, 0);
            if (!body) continue;
            // The shadow reuses the body's texture and goes first, so that the body covers it.
            if (shadow != 0) Blit(*body, x + shadow, y + shadow, clip, effect);
            Blit(*body, x, y, clip, run.color);
        }
    }
}

}  // namespace eng::render
