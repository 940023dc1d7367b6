// A frame's drawing calls recorded without drawing, and where two recorded frames differ.
#include "platform/render/frame_gate.h"

#include <gtest/gtest.h>

#include "render_test_util.h"

namespace r = eng::render;

namespace {

// Tests the comparison of two recorded frames and the gate that records or draws them.
// ChangedBoxes takes two lists of calls, each with a digest, a box and a flag for calls that must
// be redrawn whole, and returns the areas to draw again. FrameGate works between Begin and End: in
// Record mode End returns the calls made, and in Draw mode they reach the target within the frame
// clip. Covers and Area judge the boxes from both sides, as large enough and not too large.
r::DrawnCall Call(std::uint64_t digest, SDL_Rect box, bool whole = false) { return {digest, box, whole}; }

// A single box must contain the whole of r; two boxes that cover it between them do not count.
// Containment holds when the intersection equals r itself.
bool Covers(const std::vector<SDL_Rect>& boxes, SDL_Rect r) {
    for (const SDL_Rect& b : boxes) {
        SDL_Rect in;
        if (SDL_IntersectRect(&b, &r, &in) && SDL_RectEquals(&in, &r)) return true;
    }
    return false;
}

// Overlapping parts would be counted twice, which makes the sum an upper bound on the area
// covered.
long Area(const std::vector<SDL_Rect>& boxes) {
    long a = 0;
    for (const SDL_Rect& b : boxes) a += static_cast<long>(b.w) * b.h;
    return a;
}

}  // namespace

TEST(ChangedBoxes, HoldEveryCallThatDiffersAndLittleElse) {
    const SDL_Rect a{0, 0, 10, 10}, b{100, 0, 10, 10}, c{0, 100, 10, 10}, far{600, 400, 20, 20};
    const std::vector<r::DrawnCall> frame = {Call(1, a), Call(2, b), Call(3, c)};
    struct Case {
        const char* what;
        std::vector<r::DrawnCall> after;
        std::vector<SDL_Rect> covered;
        // Caps the total, so returning the whole screen would fail. A moved call needs its old
        // place and its new one, 100 + 400; an inserted call needs just its own box, although the
        // calls after it shift along the list.
        long maxArea;
    } cases[] = {
        {"the same frame", frame, {}, 0},
        {"one call changed in place", {Call(1, a), Call(9, b), Call(3, c)}, {b}, 100},
        {"one call moved", {Call(1, a), Call(2, far), Call(3, c)}, {b, far}, 100 + 400},
        {"a call came in between", {Call(1, a), Call(7, far), Call(2, b), Call(3, c)}, {far}, 400},
        {"the last call went", {Call(1, a), Call(2, b)}, {c}, 100},
        {"the first call went", {Call(2, b), Call(3, c)}, {a}, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<SDL_Rect> boxes = r::ChangedBoxes(frame, k.after);
        for (const SDL_Rect& want : k.covered) EXPECT_TRUE(Covers(boxes, want));
        EXPECT_LE(Area(boxes), k.maxArea);
    }
}

TEST(ChangedBoxes, FewBoxesThatNeverOverlapAndTakeWholeCalls) {
    std::vector<r::DrawnCall> before, after;
    // All eight digests change and the boxes lie 150 apart, so a limit of 3 forces distant boxes
    // to be joined.
    for (int i = 0; i < 8; ++i) {
        before.push_back(Call(i, {i * 150, 0, 20, 20}));
        after.push_back(Call(100 + i, {i * 150, 0, 20, 20}));
    }
    const std::vector<SDL_Rect> boxes = r::ChangedBoxes(before, after, 3);
    ASSERT_LE(boxes.size(), 3u);
    for (const r::DrawnCall& c : after) EXPECT_TRUE(Covers(boxes, c.box));
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(SDL_HasIntersection(&boxes[i], &boxes[j]));

    // A stretched copy that a changed box cuts through is drawn again whole.
    const SDL_Rect stretched{0, 0, 200, 200};
    // The stretched call has the same digest in both frames, but the small changed call lies
    // inside it, so its full 200 by 200 must be covered.
    const std::vector<r::DrawnCall> a = {Call(1, stretched, true), Call(2, {150, 150, 10, 10})};
    const std::vector<r::DrawnCall> b = {Call(1, stretched, true), Call(3, {150, 150, 10, 10})};
    EXPECT_TRUE(Covers(r::ChangedBoxes(a, b), stretched));
}

class FrameGateTest : public render_test::HeadlessTarget {};

// Recording draws nothing; a frame drawn in a part leaves the rest as it was, and the drawing's
// own clips stay inside that part.
TEST_F(FrameGateTest, RecordsWithoutDrawingAndDrawsOnlyInsideTheFrameClip) {
    SDL_Renderer* ren = device->Renderer();
    const eng::Color bg{0, 0, 0, 1};
    // Fills the 1280 by 720 frame with two triangles sharing a diagonal, sent through the gate so
    // that it can record or clip them.
    auto fill = [&](SDL_Color c) {
        SDL_Vertex v[4] = {
            {{0, 0}, c, {0, 0}}, {{1280, 0}, c, {0, 0}}, {{1280, 720}, c, {0, 0}}, {{0, 720}, c, {0, 0}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        r::FrameGate::Geometry(ren, nullptr, v, 4, idx, 6);
    };
    device->BeginFrame(bg);
    // Untextured geometry uses the renderer's draw blend mode; with none, a fill replaces the
    // pixels beneath it.
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
    r::FrameGate::Begin(ren, r::FrameGate::Mode::Record);
    fill({255, 0, 0, 255});
    std::vector<r::DrawnCall> red = r::FrameGate::End();
    ASSERT_EQ(red.size(), 1u);
    EXPECT_TRUE(render_test::Near(Frame().At(640, 360), {0, 0, 0, 255})) << "recorded, not drawn";

    r::FrameGate::Begin(ren, r::FrameGate::Mode::Record);
    fill({0, 255, 0, 255});
    std::vector<r::DrawnCall> green = r::FrameGate::End();
    EXPECT_NE(red[0].digest, green[0].digest);
    r::FrameGate::Begin(ren, r::FrameGate::Mode::Record);
    fill({0, 255, 0, 255});
    EXPECT_EQ(r::FrameGate::End()[0].digest, green[0].digest) << "the same call, the same digest";

    const SDL_Rect part{100, 100, 50, 50};
    r::FrameGate::Begin(ren, r::FrameGate::Mode::Draw);
    r::FrameGate::SetFrameClip(ren, &part);
    const SDL_Rect wider{0, 0, 1280, 720};
    r::FrameGate::SetClip(ren, &wider);  // a pass's own clip
    fill({0, 255, 0, 255});
    // Clearing the drawing's own clip must fall back to the frame clip, not to the full target, so
    // the second fill still stays inside the part.
    r::FrameGate::SetClip(ren, nullptr);
    fill({0, 255, 0, 255});
    r::FrameGate::End();
    const r::PixelImage img = Frame();
    // The part covers pixels 100 to 149 on both axes, so x = 99 and y = 150 below are the first
    // ones outside it.
    EXPECT_TRUE(render_test::Near(img.At(120, 120), {0, 255, 0, 255}));
    EXPECT_TRUE(render_test::Near(img.At(99, 120), {0, 0, 0, 255}));
    EXPECT_TRUE(render_test::Near(img.At(120, 150), {0, 0, 0, 255}));
    EXPECT_TRUE(render_test::Near(img.At(640, 360), {0, 0, 0, 255}));
}
