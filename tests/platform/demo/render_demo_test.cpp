// Draws a small neon scene (network backdrop, the Sandbox sprites, a Japanese message window)
// and saves it as render_demo.png (see PicturePath), for looking at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "support/temp_dir.h"
#include "platform/render/painter.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_library.h"
#include "platform/render/text_renderer.h"

namespace r = eng::render;

namespace {

// A vertical gradient over the whole frame.
void Backdrop(r::Painter& p) {
    // Only the corners carry colours; blending between them across the two triangles makes the
    // gradient. The identity transform means the coordinates are already pixels of the 1280 by 720
    // frame.
    r::Mesh m;
    r::MeshBuilder b(m);
    SDL_Color top = r::Color::Bytes(6, 10, 32).ToSDL(), bottom = r::Color::Bytes(18, 8, 44).ToSDL();
    int v0 = b.Vertex({0, 0}, top), v1 = b.Vertex({1280, 0}, top);
    int v2 = b.Vertex({1280, 720}, bottom), v3 = b.Vertex({0, 720}, bottom);
    b.Triangle(v0, v1, v2);
    b.Triangle(v0, v2, v3);
    p.DrawMesh(m, r::Affine2{});
}

// Circuit traces: a faint grid, a few right-angled glowing paths and their nodes.
r::Mesh CircuitMesh() {
    r::Mesh m;
    r::MeshBuilder b(m);
    // Additive blending makes crossing lines and overlapping glows brighter instead of covering
    // each other.
    b.SetBlend(r::Blend::Add);
    SDL_Color grid = r::Color{0.2f, 0.5f, 1.0f, 0.10f}.ToSDL();
    // 1280 / 64 = 20, so there are 21 vertical lines, the last on the right edge. Downwards 720 is
    // no multiple of 64, and the last horizontal line lies at 704.
    for (int x = 0; x <= 1280; x += 64) {
        r::Vec2 line[] = {{float(x), 0}, {float(x), 720}};
        r::AddStroke(b, line, false, 1.5f, grid);
    }
    for (int y = 0; y <= 720; y += 64) {
        r::Vec2 line[] = {{0, float(y)}, {1280, float(y)}};
        r::AddStroke(b, line, false, 1.5f, grid);
    }
    // A fixed seed gives the same picture on each run. Plain remainders are used since the
    // generator's sequence is standardised, while the library's distributions may differ between
    // implementations.
    std::mt19937 rng(7);
    for (int i = 0; i < 14; ++i) {
        std::vector<r::Vec2> path;
        // Starts on a grid crossing, x from 0 to 1216 and y from 0 to 448. The braces also fix the
        // order of the two draws, x before y.
        r::Vec2 at{float(64 * (rng() % 20)), float(64 * (rng() % 8))};
        path.push_back(at);
        for (int k = 0; k < 4; ++k) {
            // Legs are 64, 128 or 192 long and alternate between horizontal and vertical, so each
            // corner stays on the grid. Four legs give five points, and a path may run out of the
            // frame.
            int step = 64 * (1 + int(rng() % 3));
            if (k % 2 == 0) at.x += (rng() % 2 ? step : -step);
            else at.y += (rng() % 2 ? step : -step);
            path.push_back(at);
        }
        bool pink = i % 4 == 0;
        r::Color c = pink ? r::Color{1.0f, 0.3f, 0.9f, 1} : r::Color{0.1f, 0.8f, 1.0f, 1};
        r::OffsetLoop loop = r::OpenOffsetLoop(path, r::LineJoin::Round, r::LineCap::Round);
        // The glow begins 1.5 from the path, which is the edge of the 3 wide stroke drawn next,
        // and fades to nothing at 9. Starting at 0 would add the glow on top of the core as well.
        r::BandStop glow[] = {{1.5f, c.WithAlpha(0.35f).ToSDL()}, {9, c.WithAlpha(0).ToSDL()}};
        r::AddBand(b, loop, glow);
        r::AddStroke(b, path, false, 3, c.WithAlpha(0.55f).ToSDL(), r::LineJoin::Round, r::LineCap::Round);
        for (r::Vec2 end : {path.front(), path.back()}) {
            r::OffsetLoop ring = r::ClosedOffsetLoop(r::CirclePoints(end, 6, 16), r::LineJoin::Miter);
            // Two stops of the same colour make an even ring, here from radius 4.5 to 7.5, around
            // the small filled dot.
            r::BandStop rim[] = {{-1.5f, c.WithAlpha(0.8f).ToSDL()}, {1.5f, c.WithAlpha(0.8f).ToSDL()}};
            r::AddBand(b, ring, rim);
            r::AddFan(b, end, r::CirclePoints(end, 2.5f, 10), c.WithAlpha(0.9f).ToSDL());
        }
    }
    return m;
}

// Far-off server racks: dim outlined towers with a few lit slots.
r::Mesh ServerRacks() {
    r::Mesh m;
    r::MeshBuilder b(m);
    std::mt19937 rng(11);
    for (int i = 0; i < 9; ++i) {
        // Racks cannot overlap: the first ends at 40 + 39 + 99 = 178 at most and the next begins
        // at 180 or later. Larger jitter or width would break that.
        float x = 40 + i * 140 + float(rng() % 40), w = 70 + float(rng() % 30),
              top = 150 + float(rng() % 160);
        r::Vec2 body[] = {{x, 520}, {x + w, 520}, {x + w, top}, {x, top}};
        // Has to be set in each round, because the slots of the previous rack leave the builder in
        // additive mode.
        b.SetBlend(r::Blend::Normal);
        r::AddPolygonFill(b, body, r::Color{0.05f, 0.09f, 0.22f, 0.55f}.ToSDL());
        r::AddStroke(b, body, true, 1.5f, r::Color{0.25f, 0.45f, 0.9f, 0.35f}.ToSDL());
        b.SetBlend(r::Blend::Add);
        // Slots start 14 below the top, 18 apart, and stop short of the base at 520. A rack with
        // its top at 150 gets 19 of them, from 164 to 488.
        for (float y = top + 14; y < 505; y += 18) {
            // Both draws happen for each slot, lit or not. Skipping one would shift the sequence
            // and change all slots and racks after it.
            bool lit = rng() % 3 == 0;
            r::Color c = rng() % 5 == 0 ? r::Color{1, 0.35f, 0.85f, 1} : r::Color{0.2f, 0.75f, 1, 1};
            r::Vec2 slot[] = {{x + 10, y}, {x + w - 10, y}};
            r::AddStroke(b, slot, false, 3, c.WithAlpha(lit ? 0.45f : 0.08f).ToSDL());
        }
    }
    return m;
}

// Darkens the frame's edges.
r::Mesh Vignette() {
    r::Mesh m;
    r::MeshBuilder b(m);
    r::Vec2 frame[] = {{0, 0}, {1280, 0}, {1280, 720}, {0, 720}};
    // Negative offsets lie inside the outline. The darkness is strongest on the frame's edge and
    // gone 260 further in, which leaves a clear middle of 760 by 200.
    r::BandStop stops[] = {{-260, r::Color{0, 0, 0.02f, 0}.ToSDL()},
                           {0, r::Color{0, 0, 0.02f, 0.6f}.ToSDL()}};
    r::AddBand(b, r::ClosedOffsetLoop(frame, r::LineJoin::Miter), stops);
    return m;
}

// A streak behind a dashing character (world units): narrow and clear at the tail, full at
// the head, as one strip so it tapers smoothly.
r::Mesh DashTrail(r::Vec2 tail, r::Vec2 head, float width, r::Color c) {
    r::Mesh m;
    r::MeshBuilder b(m);
    b.SetBlend(r::Blend::Add);
    // Unit vector across the streak. Tail and head must differ, since equal points give no
    // direction.
    r::Vec2 side = r::Perp(r::Normalized(head - tail));
    const int steps = 12;
    for (float spread : {2.2f, 1.0f}) {  // a faint wide halo, then the core
        // The second pass appends to the same mesh, so its indices must count from where the
        // halo's vertices end.
        int first = static_cast<int>(m.positions.size());
        for (int i = 0; i <= steps; ++i) {
            float t = float(i) / steps;
            r::Vec2 at = tail + (head - tail) * t;
            // Width grows with t and opacity with its square, so the tail fades faster than it
            // narrows. For a width of 0.7, the core at t = 0.5 has a half width of 0.175 and an
            // alpha of 0.1125.
            float half = 0.5f * width * spread * t;
            SDL_Color col = c.WithAlpha((spread > 1 ? 0.18f : 0.45f) * t * t).ToSDL();
            b.Vertex(at + side * half, col);
            b.Vertex(at - side * half, col);
        }
        // Points come in pairs, so slice i uses the four vertices from first + 2 * i on. The 13
        // pairs make 12 quads of two triangles each.
        for (int i = 0; i < steps; ++i) {
            int a = first + 2 * i;
            b.Triangle(a, a + 2, a + 3);
            b.Triangle(a, a + 3, a + 1);
        }
    }
    return m;
}

void HealthBar(r::Painter& p, r::TextRenderer& text) {
    r::Label name;
    name.text = "PURRO";
    name.fontSize = 22;
    name.color = r::Color::Bytes(120, 240, 255);
    name.effect = r::TextEffect::Shadow;
    text.Draw(name, {30, 18, 200, 30});
    // Painted back to front: the dark trough, the fill set in by 2, then a faint glow reaching
    // slightly past the trough. A full bar would be 256 wide, so 190 shows about three quarters.
    p.FillRect({30, 50, 260, 14}, r::Color{0.02f, 0.05f, 0.14f, 0.8f});
    p.FillRect({32, 52, 190, 10}, r::Color::Bytes(60, 255, 170));
    p.FillRect({28, 46, 264, 22}, r::Color{0.2f, 1, 0.7f, 0.12f}, r::Blend::Add);
    // Five pips, 10 wide with gaps of 6; the first three are lit.
    for (int i = 0; i < 5; ++i)
        p.FillRect({300.0f + i * 16, 50, 10, 14},
                   i < 3 ? r::Color::Bytes(255, 225, 77) : r::Color{1, 1, 1, 0.15f});
}

// Built in world units, with the surface at y = 0 where the gate, crates and player are placed.
// Only the final draw converts to the screen.
void Floor(r::Painter& p, const r::View2D& view) {
    r::Mesh m;
    r::MeshBuilder b(m);
    std::vector<r::Vec2> top = {{-7, 0}, {7, 0}};
    r::Vec2 slab[] = {{-7, -1.2f}, {7, -1.2f}, {7, 0}, {-7, 0}};
    r::AddPolygonFill(b, slab, r::Color::Bytes(12, 24, 60).ToSDL());
    b.SetBlend(r::Blend::Add);
    r::OffsetLoop loop = r::OpenOffsetLoop(top, r::LineJoin::Miter, r::LineCap::Butt);
    // Starts at 0.02, half the width of the bright edge line, so the glow meets that line without
    // lying under it.
    r::BandStop glow[] = {{0.02f, r::Color{0.2f, 0.9f, 1, 0.5f}.ToSDL()},
                          {0.25f, r::Color{0.2f, 0.9f, 1, 0}.ToSDL()}};
    r::AddBand(b, loop, glow);
    // The edge line and the ticks should show their own colours, not add to the glow beneath them.
    b.SetBlend(r::Blend::Normal);
    r::AddStroke(b, top, false, 0.04f, r::Color::Bytes(120, 240, 255).ToSDL());
    // Dashes of 0.5 every 0.8 leave gaps of 0.3.
    for (float x = -7; x < 7; x += 0.8f) {
        r::Vec2 tick[] = {{x, -0.08f}, {x + 0.5f, -0.08f}};
        r::AddStroke(b, tick, false, 0.03f, r::Color{0.3f, 0.7f, 1, 0.5f}.ToSDL());
    }
    p.DrawMesh(m, view.toScreen);
}

void MessageWindow(r::Painter& p, r::TextRenderer& text, const std::string& message, int visible) {
    SDL_FRect box{190, 548, 900, 132};
    r::Mesh m;
    r::MeshBuilder b(m);
    // A rectangle with its top left and bottom right corners cut off by 16, which takes six
    // points.
    r::Vec2 panel[] = {{box.x + 16, box.y},
                       {box.x + box.w, box.y},
                       {box.x + box.w, box.y + box.h - 16},
                       {box.x + box.w - 16, box.y + box.h},
                       {box.x, box.y + box.h},
                       {box.x, box.y + 16}};
    r::AddPolygonFill(b, panel, r::Color{0.02f, 0.05f, 0.14f, 0.82f}.ToSDL());
    b.SetBlend(r::Blend::Add);
    r::OffsetLoop loop = r::ClosedOffsetLoop(panel, r::LineJoin::Miter);
    // Positive offsets lie outside the panel, so the glow spreads 12 outwards and leaves the dark
    // fill alone. The border drawn afterwards covers the seam between them.
    r::BandStop glow[] = {{0, r::Color{0, 0.8f, 1, 0.45f}.ToSDL()}, {12, r::Color{0, 0.8f, 1, 0}.ToSDL()}};
    r::AddBand(b, loop, glow);
    b.SetBlend(r::Blend::Normal);
    r::AddStroke(b, panel, true, 2.5f, r::Color::Bytes(110, 240, 255).ToSDL());
    // Drawn before both labels, or the panel would cover the text.
    p.DrawMesh(m, r::Affine2{});

    r::Label title;
    title.text = "SYSTEM";
    title.fontSize = 20;
    title.color = r::Color::Bytes(255, 225, 77);
    text.Draw(title, {box.x + 28, box.y + 12, 200, 30});

    r::Label label;
    label.text = message;
    label.visibleCharacters = visible;
    label.fontSize = 34;
    label.effect = r::TextEffect::Outline;
    label.effectColor = {0.0f, 0.35f, 0.6f, 0.9f};
    label.effectSize = 2;
    // Leaves 28 free on the left and right and 12 at the bottom, with the title in the 44 above.
    // That makes a text area of 844 by 76.
    text.Draw(label, {box.x + 28, box.y + 44, box.w - 56, box.h - 56});
}

}  // namespace

TEST(RenderDemo, NeonNetworkSceneToPng) {
    auto dev = r::RenderDevice::CreateHeadless();
    ASSERT_TRUE(dev);
    r::Painter painter(dev->Renderer());
    r::TextRenderer text(dev->Renderer());
    ASSERT_TRUE(text.Ready());
    r::SpriteLibrary sprites(PURRO_SOURCE_ASSETS);
    // Looks up each sprite used below before drawing starts, so a missing one fails the test by
    // name.
    for (const char* name : {"Player", "Crate", "Orb", "Gate", "Virus", "Node", "Spark"})
        ASSERT_TRUE(sprites.GetSprite("Sprites/Sandbox", name)) << name;
    ASSERT_TRUE(sprites.Errors().empty()) << sprites.Errors()[0].ToString();

    dev->BeginFrame(r::Color::Bytes(6, 10, 32));
    // Everything from here on is painted back to front, so moving a call changes what covers what.
    Backdrop(painter);
    painter.DrawMesh(CircuitMesh(), r::Affine2{});
    painter.DrawMesh(ServerRacks(), r::Affine2{});
    r::Label bits;
    bits.fontSize = 18;
    bits.color = r::Color{0.3f, 0.7f, 1, 0.22f};
    // A separate generator keeps the digits independent of the other random elements; changing one
    // layout does not disturb the rest.
    std::mt19937 bitRng(5);
    // The remainder picks the column and the quotient the row. String 7 lands in column 2, row 1,
    // so its x is 540 to 629 and its y 290 to 369.
    for (int i = 0; i < 10; ++i) {
        bits.text.clear();
        for (int k = 0; k < 8; ++k) bits.text += char('0' + bitRng() % 2);
        // One string per cell of a 5x2 grid, jittered.
        text.Draw(bits, {40.0f + 250 * (i % 5) + float(bitRng() % 90),
                         110.0f + 180 * (i / 5) + float(bitRng() % 80), 200, 30});
    }
    // From here the scene is placed in world units through this view. The vignette, message window
    // and labels go back to frame pixels.
    r::View2D view = r::View2D::Camera({0, 1.6f}, 100);
    Floor(painter, view);

    // The sprite is dereferenced without a check, so a name used here must also be in the list
    // asserted at the top of the test.
    auto draw = [&](const char* name, r::Vec2 at, float rot = 0, r::Vec2 scale = {1, 1},
                    r::Color tint = r::Color::White()) {
        painter.DrawSprite(*sprites.GetSprite("Sprites/Sandbox", name), r::Transform2D{at, rot, scale}, tint,
                           view);
    };
    draw("Gate", {4.6f, 0});
    draw("Crate", {-4.6f, 0});
    draw("Crate", {-3.9f, 0}, 0, {0.8f, 0.8f});
    draw("Crate", {-4.3f, 0.64f}, 8, {0.8f, 0.8f});
    // Comes before the player, whose sprite then covers the bright head of the streak.
    painter.DrawMesh(DashTrail({-3.0f, 0.42f}, {-1.0f, 0.42f}, 0.7f, {0.1f, 0.85f, 1, 1}), view.toScreen);
    draw("Player", {-0.9f, 0}, 0, {1.3f, 1.3f});
    draw("Virus", {1.7f, 0.55f}, 12, {1.1f, 1.1f});
    draw("Virus", {3.1f, 2.4f}, -20, {-0.8f, 0.8f}, r::Color{1, 1, 1, 0.85f});  // mirrored, fading in
    {
        // A shot on its way to the virus.
        r::Mesh shot;
        r::MeshBuilder sb(shot);
        sb.SetBlend(r::Blend::Add);
        r::Vec2 beam[] = {{0.0f, 0.62f}, {0.75f, 0.62f}};
        r::OffsetLoop loop = r::OpenOffsetLoop(beam, r::LineJoin::Round, r::LineCap::Round);
        r::BandStop glow[] = {{0.02f, r::Color{1, 0.9f, 0.3f, 0.6f}.ToSDL()},
                              {0.16f, r::Color{1, 0.6f, 0.1f, 0}.ToSDL()}};
        r::AddBand(sb, loop, glow);
        r::AddStroke(sb, beam, false, 0.05f, r::Color::Bytes(255, 250, 220).ToSDL(), r::LineJoin::Round,
                     r::LineCap::Round);
        painter.DrawMesh(shot, view.toScreen);
    }
    draw("Orb", {0.2f, 1.9f});
    draw("Orb", {-1.6f, 2.2f}, 0, {0.7f, 0.7f});
    draw("Orb", {-3.2f, 1.9f}, 0, {0.8f, 0.8f});
    for (r::Vec2 n : {r::Vec2{-5.6f, 4.4f}, r::Vec2{-1.8f, 4.9f}, r::Vec2{3.2f, 4.6f}, r::Vec2{5.9f, 3.6f}})
        draw("Node", n);
    draw("Spark", {1.25f, 0.65f}, 20, {1.2f, 1.2f});
    draw("Spark", {1.45f, 0.95f}, 0, {0.6f, 0.6f});
    draw("Spark", {1.15f, 0.3f}, 10, {0.45f, 0.45f});
    std::mt19937 rng(3);
    for (int i = 0; i < 40; ++i) {
        // Spreads the specks over x from -6.4 to just under 6.4 and y from -1 to just under 5. The
        // turn of 45 degrees below makes the small squares look like diamonds.
        r::Vec2 at{-6.4f + 12.8f * (rng() % 1000) / 1000.0f, -1.0f + 6.0f * (rng() % 1000) / 1000.0f};
        float s = 0.03f + 0.05f * (rng() % 100) / 100.0f;
        painter.FillQuad({at, 45, {1, 1}}, {s, s}, r::Color{0.3f, 0.9f, 1, 0.5f}, view, r::Blend::Add);
    }
    // Placed after the scene but before the window and the status displays, so those keep their
    // full brightness at the edges.
    painter.DrawMesh(Vignette(), r::Affine2{});
    MessageWindow(
        painter, text,
        "DODネットワークに侵入成功しました。\n<color=#ffe14d>コイン</color>を<size=40>3</size>枚ひろった！",
        -1);

    HealthBar(painter, text);
    r::Label hud;
    hud.text = "FLOOR 01  <color=#ff6fe0>SCORE 004200</color>";
    hud.fontSize = 26;
    hud.effect = r::TextEffect::Shadow;
    // Aligned to the right end of its box at 1250, which leaves a margin of 30 to the frame's
    // edge.
    hud.hAlign = r::HAlign::Right;
    text.Draw(hud, {0, 20, 1250, 40});

    testing_support::TempDir pictures("render-demo");
    const std::string path = testing_support::PicturePath(pictures, "render_demo.png").string();
    ASSERT_TRUE(dev->SaveScreenshot(path, 1));
    std::string why;
    // Reading the file back confirms that it decodes and has the frame's size. The colours are not
    // compared; they are for a person to judge.
    r::PixelImage png = r::LoadPng(path, why);
    ASSERT_FALSE(png.Empty()) << why;
    EXPECT_EQ(png.width, 1280);
    EXPECT_EQ(png.height, 720);
    std::printf("demo written to %s\n", path.c_str());
}
