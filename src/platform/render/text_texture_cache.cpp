/*
 * Keeps textures in a recency list, with a hash index from key to list node, and destroys those it
 * drops. A hit moves its node to the front; an insert adds a node there, then trims from the back
 * until both limits hold or one entry is left.
 */
#include "platform/render/text_texture_cache.h"

namespace eng::render {

namespace {
// Counts four bytes per pixel: a run of 100 by 20 costs 8000.
size_t BytesOf(const CachedText& t) {
    return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}
}  // namespace

const CachedText* TextTextureCache::Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator held in index_ stays valid.
    order_.splice(order_.begin(), order_, it->second);
    ++stats_.hits;
    return &it->second->value;
}

const CachedText* TextTextureCache::Insert(const std::string& key, CachedText value) {
    if (auto it = index_.find(key); it != index_.end()) {
        stats_.bytes -= BytesOf(it->second->value);
        SDL_DestroyTexture(it->second->value.texture);
        order_.erase(it->second);
        index_.erase(it);
    }
    order_.push_front({key, value});
    index_[key] = order_.begin();
    stats_.bytes += BytesOf(value);
    EvictOver();
    stats_.entries = order_.size();
    return &order_.front().value;
}

void TextTextureCache::EvictOver() {
    // Stopping at one entry spares the newest even when it alone exceeds maxBytes, since Insert()
    // returns a pointer to it.
    while (order_.size() > 1 && (order_.size() > limits_.maxEntries || stats_.bytes > limits_.maxBytes)) {
        Entry& last = order_.back();
        stats_.bytes -= BytesOf(last.value);
        SDL_DestroyTexture(last.value.texture);
        index_.erase(last.key);
        order_.pop_back();
        ++stats_.evictions;
    }
}

void TextTextureCache::Clear() {
    for (auto& e : order_) SDL_DestroyTexture(e.value.texture);
    order_.clear();
    index_.clear();
    stats_.entries = stats_.bytes = 0;
}

}  // namespace eng::render
