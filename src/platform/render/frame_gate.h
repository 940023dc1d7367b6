#pragma once
// Every drawing call on a frame's renderer goes through here, so that the frame can be
// recorded (what each call would draw, and where) without drawing, and drawn again only
// inside the part of the screen that changed since the frame before.
//
// Calls on other renderers (picture bakes) pass straight through.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace eng::render {

// One drawing call: a digest of everything it depends on, and the screen box it can touch
// (logical pixels, already cut to the clip in force).
struct DrawnCall {
    std::uint64_t digest = 0;
    SDL_Rect box{0, 0, 0, 0};
    // Drawn whole or not at all: the software renderer picks a clipped stretched copy's
    // texels differently from the whole copy's, so a part of one would not match the rest.
    bool whole = false;
};

class FrameGate {
public:
    enum class Mode { Draw, Record, RecordAndDraw };

    // The renderer whose calls are gated, and how; every other renderer draws as called.
    static void Begin(SDL_Renderer* renderer, Mode mode);
    // Ends the gating; the calls recorded since Begin.
    static std::vector<DrawnCall> End();

    // `known`, when given, stands for the vertices: a digest of what they were made from
    // (a mesh's content, its placement and tint) and their screen box, so that long vertex
    // lists need not be read to record the call.
    static void Geometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                         const int* indices, int indexCount, const DrawnCall* known = nullptr);
    static void Copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst);
    // A drawing clip (null: none), kept inside the frame's own clip.
    static void SetClip(SDL_Renderer* renderer, const SDL_Rect* clip);
    // The part of the target the frame draws into (null: all of it).
    static void SetFrameClip(SDL_Renderer* renderer, const SDL_Rect* clip);
};

// Where two recorded frames differ: up to `maxBoxes` boxes that hold every call that differs
// (in either frame), grown over the calls of `after` that must be drawn whole. Empty when the
// frames draw the same.
std::vector<SDL_Rect> ChangedBoxes(const std::vector<DrawnCall>& before, const std::vector<DrawnCall>& after,
                                   int maxBoxes = 3);

}  // namespace eng::render
