#include "platform/render/frame_gate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::render {

namespace {

struct State {
    SDL_Renderer* renderer = nullptr;
    FrameGate::Mode mode = FrameGate::Mode::Draw;
    std::vector<DrawnCall> calls;
    bool frameClip = false;
    SDL_Rect frame{0, 0, 0, 0};
    bool clip = false;
    SDL_Rect inner{0, 0, 0, 0};
    std::uint64_t nextSerial = 1;
    std::vector<int> kept;  // the triangles of a call that reach the frame's clip
};

State& S() {
    static State s;
    return s;
}

bool Gated(SDL_Renderer* r) { return r && r == S().renderer; }
bool Records() { return S().mode != FrameGate::Mode::Draw; }
bool Draws() { return S().mode != FrameGate::Mode::Record; }

// A fast digest of raw bytes: calls are compared with the same call of the frame before.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        // Eight bytes a step: vertex lists are long, and this runs over all of them each frame.
        const auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            Word(w);
        }
        std::uint64_t w = n - i;
        for (; i < n; ++i) w = (w << 8) | b[i];
        Word(w);
    }
    void Word(std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
};

// A texture's identity for as long as it lives: a fresh serial for each texture, so that a
// new texture at a freed one's address never looks like it. Textures are filled when made.
std::uint64_t Serial(SDL_Texture* t) {
    if (!t) return 0;
    if (void* d = SDL_GetTextureUserData(t)) return reinterpret_cast<std::uintptr_t>(d);
    const std::uint64_t s = S().nextSerial++;
    SDL_SetTextureUserData(t, reinterpret_cast<void*>(static_cast<std::uintptr_t>(s)));
    return s;
}

void AddTextureState(Hash& h, SDL_Texture* t) {
    h.Add(Serial(t));
    if (!t) return;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    SDL_GetTextureBlendMode(t, &mode);
    SDL_GetTextureScaleMode(t, &scale);
    const Uint8 mods[4] = {r, g, b, a};
    h.Bytes(mods, 4);
    h.Add(mode);
    h.Add(scale);
}

// The clip in force: the frame's and the drawing's, whichever is smaller.
bool ClipInForce(SDL_Rect& out) {
    const State& s = S();
    if (s.frameClip && s.clip)
        return SDL_IntersectRect(&s.frame, &s.inner, &out) || (out = {0, 0, 0, 0}, true);
    if (s.frameClip) out = s.frame;
    else if (s.clip) out = s.inner;
    else return false;
    return true;
}

void ApplyClip(SDL_Renderer* r) {
    SDL_Rect c;
    if (!ClipInForce(c)) SDL_RenderSetClipRect(r, nullptr);
    else if (c.w <= 0 || c.h <= 0) {
        // SDL reads an empty rectangle as "no clip": keep one pixel off the target instead.
        SDL_Rect off{-2, -2, 1, 1};
        SDL_RenderSetClipRect(r, &off);
    } else {
        SDL_RenderSetClipRect(r, &c);
    }
}

void Record(Hash& h, float x0, float y0, float x1, float y1, bool whole = false) {
    SDL_Rect c;
    const bool clipped = ClipInForce(c);
    if (clipped) h.Add(c);
    // Sampling and edge rules may reach a pixel past the exact box.
    SDL_Rect box{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2, 0, 0};
    box.w = static_cast<int>(std::ceil(x1)) + 2 - box.x;
    box.h = static_cast<int>(std::ceil(y1)) + 2 - box.y;
    if (clipped && !SDL_IntersectRect(&box, &c, &box)) return;
    if (box.w <= 0 || box.h <= 0) return;
    S().calls.push_back({h.h, box, whole});
}

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

void FrameGate::Begin(SDL_Renderer* renderer, Mode mode) {
    State& s = S();
    s.renderer = renderer;
    s.mode = mode;
    s.calls.clear();
    s.clip = false;
    ApplyClip(renderer);
}

std::vector<DrawnCall> FrameGate::End() {
    State& s = S();
    if (s.renderer) {
        s.clip = false;
        s.frameClip = false;
        SDL_RenderSetClipRect(s.renderer, nullptr);
    }
    s.renderer = nullptr;
    s.mode = Mode::Draw;
    return std::move(s.calls);
}

void FrameGate::Geometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* v, int count,
                         const int* indices, int indexCount, const DrawnCall* known) {
    if (!Gated(renderer)) {
        SDL_RenderGeometry(renderer, texture, v, count, indices, indexCount);
        return;
    }
    if (Records() && count > 0) {
        Hash h;
        h.Add(1);
        AddTextureState(h, texture);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &mode);
        h.Add(mode);
        h.Add(indexCount);
        if (known) {
            h.Add(known->digest);
            const SDL_Rect& b = known->box;
            Record(h, static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.x + b.w),
                   static_cast<float>(b.y + b.h));
        } else {
            h.Bytes(v, sizeof(SDL_Vertex) * static_cast<size_t>(count));
            if (indices) h.Bytes(indices, sizeof(int) * static_cast<size_t>(indexCount));
            float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
            for (int i = 1; i < count; ++i) {
                x0 = std::min(x0, v[i].position.x);
                x1 = std::max(x1, v[i].position.x);
                y0 = std::min(y0, v[i].position.y);
                y1 = std::max(y1, v[i].position.y);
            }
            Record(h, x0, y0, x1, y1);
        }
    }
    if (!Draws()) return;
    if (!S().frameClip) {
        SDL_RenderGeometry(renderer, texture, v, count, indices, indexCount);
        return;
    }
    // Drawing a part of the frame: only the triangles that reach it, since the software
    // renderer's cost goes with the triangles it is given more than with the pixels they cover.
    const SDL_Rect& c = S().frame;
    const float cx0 = static_cast<float>(c.x) - 1, cy0 = static_cast<float>(c.y) - 1;
    const float cx1 = static_cast<float>(c.x + c.w) + 1, cy1 = static_cast<float>(c.y + c.h) + 1;
    std::vector<int>& kept = S().kept;
    kept.clear();
    const int n = indices ? indexCount : count;
    for (int t = 0; t + 2 < n; t += 3) {
        const int i0 = indices ? indices[t] : t, i1 = indices ? indices[t + 1] : t + 1,
                  i2 = indices ? indices[t + 2] : t + 2;
        const SDL_FPoint &a = v[i0].position, &b = v[i1].position, &d = v[i2].position;
        if (std::max({a.x, b.x, d.x}) < cx0 || std::min({a.x, b.x, d.x}) > cx1 ||
            std::max({a.y, b.y, d.y}) < cy0 || std::min({a.y, b.y, d.y}) > cy1)
            continue;
        kept.insert(kept.end(), {i0, i1, i2});
    }
    if (!kept.empty())
        SDL_RenderGeometry(renderer, texture, v, count, kept.data(), static_cast<int>(kept.size()));
}

void FrameGate::Copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                     const SDL_FRect* dst) {
    if (!Gated(renderer)) {
        SDL_RenderCopyF(renderer, texture, src, dst);
        return;
    }
    if (Records()) {
        Hash h;
        h.Add(2);
        AddTextureState(h, texture);
        SDL_Rect s = src ? *src : SDL_Rect{0, 0, -1, -1};
        h.Add(s);
        SDL_FRect d = dst ? *dst : SDL_FRect{0, 0, 1e6f, 1e6f};
        h.Add(d);
        const int sw = src ? src->w : -1, sh = src ? src->h : -1;
        int tw = 0, th = 0;
        if (!src) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const bool stretched = std::lround(d.w) != (src ? sw : tw) || std::lround(d.h) != (src ? sh : th);
        Record(h, d.x, d.y, d.x + d.w, d.y + d.h, stretched);
    }
    if (!Draws()) return;
    if (S().frameClip && dst) {
        const SDL_Rect& c = S().frame;
        if (dst->x > static_cast<float>(c.x + c.w) + 1 || dst->y > static_cast<float>(c.y + c.h) + 1 ||
            dst->x + dst->w < static_cast<float>(c.x) - 1 || dst->y + dst->h < static_cast<float>(c.y) - 1)
            return;
    }
    SDL_RenderCopyF(renderer, texture, src, dst);
}

void FrameGate::SetClip(SDL_Renderer* renderer, const SDL_Rect* clip) {
    if (!Gated(renderer)) {
        SDL_RenderSetClipRect(renderer, clip);
        return;
    }
    State& s = S();
    s.clip = clip != nullptr;
    if (clip) s.inner = *clip;
    ApplyClip(renderer);
}

void FrameGate::SetFrameClip(SDL_Renderer* renderer, const SDL_Rect* clip) {
    State& s = S();
    s.frameClip = clip != nullptr;
    if (clip) s.frame = *clip;
    if (Gated(renderer)) ApplyClip(renderer);
}

std::vector<SDL_Rect> ChangedBoxes(const std::vector<DrawnCall>& before, const std::vector<DrawnCall>& after,
                                   int maxBoxes) {
    // Calls are drawn in order, so a call that comes or goes shifts the rest: compare the
    // common start and the common end, and take every call in between, from both frames.
    auto same = [](const DrawnCall& a, const DrawnCall& b) {
        return a.digest == b.digest && SDL_RectEquals(&a.box, &b.box);
    };
    size_t head = 0;
    const size_t n = std::min(before.size(), after.size());
    while (head < n && same(before[head], after[head])) ++head;
    size_t tail = 0;
    while (tail < n - head && same(before[before.size() - 1 - tail], after[after.size() - 1 - tail])) ++tail;
    std::vector<SDL_Rect> boxes;
    auto add = [&](const std::vector<DrawnCall>& calls) {
        for (size_t i = head; i + tail < calls.size(); ++i) {
            // Calls between the first and the last change that did not change still count: their
            // neighbours may have moved over or off them, which redraws them anyway.
            boxes.push_back(calls[i].box);
        }
    };
    add(before);
    add(after);
    // Within the changed span only what differs from the same call before must be redrawn,
    // when the two frames have the same calls in it.
    if (before.size() == after.size()) {
        boxes.clear();
        for (size_t i = head; i + tail < after.size(); ++i)
            if (!same(before[i], after[i])) {
                boxes.push_back(before[i].box);
                boxes.push_back(after[i].box);
            }
    }
    // Merge the boxes into a few, joining first the pair that wastes the least area.
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& b : boxes) {
        bool merged = false;
        for (SDL_Rect& o : out)
            if (SDL_HasIntersection(&o, &b)) {
                o = Union(o, b);
                merged = true;
                break;
            }
        if (!merged) out.push_back(b);
    }
    while (out.size() > static_cast<size_t>(std::max(1, maxBoxes))) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                long waste = Area(Union(out[i], out[j])) - Area(out[i]) - Area(out[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        out[bi] = Union(out[bi], out[bj]);
        out.erase(out.begin() + static_cast<long>(bj));
    }
    // A box that cuts through a call drawn whole takes all of it.
    for (bool grown = !out.empty(); grown;) {
        grown = false;
        for (const DrawnCall& c : after) {
            if (!c.whole) continue;
            for (SDL_Rect& o : out) {
                SDL_Rect in;
                if (!SDL_IntersectRect(&o, &c.box, &in) || SDL_RectEquals(&in, &c.box)) continue;
                o = Union(o, c.box);
                grown = true;
            }
        }
    }
    // Boxes that overlap are joined, so that no pixel is drawn twice.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < out.size() && !again; ++i)
            for (size_t j = i + 1; j < out.size() && !again; ++j)
                if (SDL_HasIntersection(&out[i], &out[j])) {
                    out[i] = Union(out[i], out[j]);
                    out.erase(out.begin() + static_cast<long>(j));
                    again = true;
                }
    }
    return out;
}

}  // namespace eng::render
