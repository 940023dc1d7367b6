#pragma once
// Rendered text runs kept as textures, least recently used dropped first, bounded by count and
// by bytes. Keys are built by the text renderer (font size, outline, text).
#include <SDL2/SDL_render.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace eng::render {

struct TextCacheLimits {
    size_t maxEntries = 512;
    size_t maxBytes = 32u << 20;
};

struct TextCacheStats {
    size_t hits = 0, renders = 0, evictions = 0;
    size_t entries = 0, bytes = 0;
};

struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

class TextTextureCache {
public:
    explicit TextTextureCache(TextCacheLimits limits) : limits_(limits) {}
    ~TextTextureCache() { Clear(); }
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // The entry, now most recently used; nothing on a miss.
    const CachedText* Find(const std::string& key);
    // Takes ownership of the texture; older entries go while over the limits (never the new one).
    const CachedText* Insert(const std::string& key, CachedText value);
    void Clear();

    TextCacheStats& Stats() { return stats_; }
    const TextCacheStats& Stats() const { return stats_; }

private:
    struct Entry {
        std::string key;
        CachedText value;
    };
    void EvictOver();

    TextCacheLimits limits_;
    std::list<Entry> order_;  // front: most recent
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    TextCacheStats stats_;
};

}  // namespace eng::render
