/*
 * Paints one frame of a full-screen ad from a ShownAd that it only reads. DrawHouseAd works from
 * back to front: a dark fill, the backdrop mesh, the moving packets, the panel mesh, then the
 * texts and the close button or its countdown. The still shapes become function-local static
 * meshes on first use, so they may depend on constants and on Layout(), but not on the ad.
 * Layout() also supplies the rectangles that Inside() can test a point against, which keeps what
 * is drawn and what is hit in step.
 */
#include "platform/ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/content/texts.h"
#include "platform/render/painter.h"
#include "platform/render/sprite.h"
#include "platform/render/text_renderer.h"

namespace eng::ads {

namespace {

using render::Color;
using render::Mesh;
using render::Shape;
using render::ShapeKind;
using render::Vec2;

// The literal coordinates below are written for this canvas size. The flip in P and the canvas
// transform in DrawHouseAd both rest on kH.
constexpr float kW = 1280, kH = 720;
constexpr Color kCyan{0.15f, 0.95f, 1.0f, 1};
constexpr Color kMagenta{1.0f, 0.25f, 0.85f, 1};
constexpr Color kLime{0.6f, 1.0f, 0.35f, 1};
constexpr Color kInk{0.02f, 0.03f, 0.09f, 1};

// Shapes are written in screen pixels (y down) and stored y up, as sprites are.
Vec2 P(float x, float y) { return {x, kH - y}; }

// Additive unless `add` is false, so crossing lines brighten each other. The glow takes 0.8 of the
// line's own alpha: a trace at 0.55 glows at 0.44.
Shape Line(std::initializer_list<Vec2> pts, float width, Color c, float glow = 0, bool add = true) {
    Shape s;
    s.kind = ShapeKind::Line;
    s.points = pts;
    s.width = width;
    s.fill = c;
    s.cap = render::LineCap::Round;
    s.join = render::LineJoin::Round;
    if (glow > 0) s.glow = render::Glow{c.WithAlpha(c.a * 0.8f), glow, 1};
    if (add) s.blend = render::Blend::Add;
    return s;
}

// Takes a y-down rectangle; after the flip the corners run bottom left, bottom right, top right,
// top left. The blend mode stays at its default, unlike Line and Circle, so a dark fill can cover
// what lies behind. The glow borrows the outline's colour and is left out when there is no
// outline.
Shape Rect(const SDL_FRect& r, std::optional<Color> fill, std::optional<Color> outline, float outlineWidth,
           float glow = 0) {
    Shape s;
    s.kind = ShapeKind::Polygon;
    s.points = {P(r.x, r.y + r.h), P(r.x + r.w, r.y + r.h), P(r.x + r.w, r.y), P(r.x, r.y)};
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    if (glow > 0 && outline) s.glow = render::Glow{*outline, glow, 1};
    return s;
}

// The centre is already y up: callers pass it through P or offset a point that was.
Shape Circle(Vec2 center, float radius, Color fill, float glow = 0) {
    Shape s;
    s.kind = ShapeKind::Circle;
    s.center = center;
    s.radius = radius;
    s.fill = fill;
    if (glow > 0) s.glow = render::Glow{fill, glow, 1.2f};
    s.blend = render::Blend::Add;
    return s;
}

Shape Ring(Vec2 center, float inner, float outer, Color c, float glow = 0) {
    Shape s;
    s.kind = ShapeKind::Ring;
    s.center = center;
    s.inner = inner;
    s.outer = outer;
    s.fill = c;
    if (glow > 0) s.glow = render::Glow{c, glow, 1};
    return s;
}

// The still parts, tessellated once: the network behind, the panel in front of the packets.
const Mesh& Backdrop() {
    static const Mesh mesh = [] {
        std::vector<Shape> shapes;
        const Color grid = kCyan.WithAlpha(0.09f);
        // Lines start at 40 and step by 80, giving 16 columns (40 to 1240) and 9 rows (40 to 680).
        // The packets in DrawHouseAd use the same rows, so a new spacing has to be made there too.
        for (float x = 40; x < kW; x += 80) shapes.push_back(Line({P(x, 0), P(x, kH)}, 1, grid));
        for (float y = 40; y < kH; y += 80) shapes.push_back(Line({P(0, y), P(kW, y)}, 1, grid));
        // Circuit traces running out from the panel, with a node at each bend.
        const Color trace = kMagenta.WithAlpha(0.55f);
        // Each row holds three x, y pairs, y down: start, bend, end. The first goes left from
        // (200, 120) to (120, 120), then up to (120, 40), where its circle sits.
        const float traces[][6] = {{200, 120, 120, 120, 120, 40}, {1080, 600, 1160, 600, 1160, 680},
                                   {200, 600, 80, 600, 80, 520},  {1080, 120, 1200, 120, 1200, 200},
                                   {640, 130, 640, 60, 520, 60},  {640, 590, 640, 660, 760, 660}};
        for (auto& t : traces) {
            shapes.push_back(Line({P(t[0], t[1]), P(t[2], t[3]), P(t[4], t[5])}, 3, trace, 8));
            shapes.push_back(Circle(P(t[4], t[5]), 7, kCyan, 10));
        }
        return render::BuildSpriteMesh(shapes);
    }();
    return mesh;
}

const Mesh& Panel() {
    static const Mesh mesh = [] {
        std::vector<Shape> shapes;
        const OverlayLayout& l = Layout();
        // The packets are painted before this mesh; ink at 0.96 alpha leaves only a trace of them
        // showing through.
        shapes.push_back(Rect(l.panel, kInk.WithAlpha(0.96f), kCyan, 3, 22));
        // The game's hero, a cat-shaped program: head ring, ears, eyes, whiskers.
        const Vec2 c = P(l.panel.x + 190, l.panel.y + 205);
        shapes.push_back(Ring(c, 78, 88, kCyan, 16));
        Shape ears;
        ears.kind = ShapeKind::Line;
        ears.points = {c + Vec2{-80, 30}, c + Vec2{-62, 118}, c + Vec2{-20, 84}};
        ears.width = 9;
        ears.fill = kCyan;
        ears.join = render::LineJoin::Round;
        ears.glow = render::Glow{kCyan, 14, 1};
        shapes.push_back(ears);
        // The list holds its own copy of the first ear, so only the points change here, with x
        // mirrored.
        ears.points = {c + Vec2{80, 30}, c + Vec2{62, 118}, c + Vec2{20, 84}};
        shapes.push_back(ears);
        shapes.push_back(Circle(c + Vec2{-30, 12}, 11, kLime, 12));
        shapes.push_back(Circle(c + Vec2{30, 12}, 11, kLime, 12));
        for (float dy : {-14.f, -28.f}) {
            shapes.push_back(Line({c + Vec2{-50, dy}, c + Vec2{-120, dy - 6}}, 3, kMagenta, 6));
            shapes.push_back(Line({c + Vec2{50, dy}, c + Vec2{120, dy - 6}}, 3, kMagenta, 6));
        }
        // Framed from the layout rectangle that also centres the link's text.
        shapes.push_back(Rect(l.link, kMagenta.WithAlpha(0.25f), kMagenta, 3, 16));
        return render::BuildSpriteMesh(shapes);
    }();
    return mesh;
}

const Mesh& Packet() {
    // Built around the origin, so one mesh serves all nine packets, each placed by a translation.
    static const Mesh mesh = render::BuildSpriteMesh({Circle({0, 0}, 4, kCyan, 12)});
    return mesh;
}

const Mesh& CloseCross() {
    static const Mesh mesh = [] {
        const SDL_FRect& b = Layout().closeButton;
        // The centre is (1220, 660) y up. The ring's outer radius of 29 stays inside the button's
        // half width of 32.
        const Vec2 c = P(b.x + b.w / 2, b.y + b.h / 2);
        return render::BuildSpriteMesh({Ring(c, 24, 29, kCyan, 12),
                                        Line({c + Vec2{-11, -11}, c + Vec2{11, 11}}, 5, Color::White(), 8),
                                        Line({c + Vec2{-11, 11}, c + Vec2{11, -11}}, 5, Color::White(), 8)});
    }();
    return mesh;
}

// Shares its centre with CloseCross, so the cross takes the ring's place without a jump.
const Mesh& CountdownRing() {
    static const Mesh mesh = [] {
        const SDL_FRect& b = Layout().closeButton;
        return render::BuildSpriteMesh(
            {Ring(P(b.x + b.w / 2, b.y + b.h / 2), 24, 28, kCyan.WithAlpha(0.5f), 6)});
    }();
    return mesh;
}

// The box is in y-down reference pixels, straight from the layout and not through P.
void Text(render::TextRenderer& text, const std::string& s, const SDL_FRect& box, int size, Color color,
          render::HAlign h = render::HAlign::Left, render::VAlign v = render::VAlign::Top) {
    render::Label label;
    label.text = s;
    label.fontSize = size;
    label.color = color;
    label.hAlign = h;
    label.vAlign = v;
    label.richText = false;
    label.effect = render::TextEffect::Shadow;
    label.effectColor = kCyan.WithAlpha(0.35f);
    label.effectSize = 2;
    text.Draw(label, box);
}

}  // namespace

// The values never change after the first call, which the static meshes rely on. The close button
// spans x 1188 to 1252, and the link starts at (620, 470).
const OverlayLayout& Layout() {
    static const OverlayLayout layout = [] {
        OverlayLayout l;
        l.panel = {200, 130, 880, 460};
        l.closeButton = {kW - 92, 28, 64, 64};
        l.link = {l.panel.x + 420, l.panel.y + 340, 340, 72};
        return l;
    }();
    return layout;
}

// The left and top edges count as inside, the right and bottom ones do not, so rectangles that
// touch never both claim a point.
bool Inside(const SDL_FRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

void DrawHouseAd(render::Painter& painter, render::TextRenderer& text, const ShownAd& ad) {
    const OverlayLayout& l = Layout();
    // Only meshes go through this transform, being y up; FillRect and Text are given y-down
    // rectangles as they are.
    const render::Affine2 canvas = render::View2D::Canvas(kH).toScreen;
    const float t = ad.elapsed;
    painter.FillRect({0, 0, kW, kH}, {0.005f, 0.01f, 0.04f, 0.95f});
    painter.DrawMesh(Backdrop(), canvas);
    // Data packets run along the grid.
    for (int i = 0; i < 9; ++i) {
        const float y = 40 + 80 * static_cast<float>(i % 9);
        const float speed = 140 + 37 * static_cast<float>(i);
        // Each packet has its own start and speed and wraps at the right edge. Packet 2 runs at
        // 214 pixels a second from x 190: at 6 seconds it has reached 1474, which wraps to 194.
        const float x = std::fmod(95 * static_cast<float>(i) + speed * t, kW);
        painter.DrawMesh(Packet(), canvas * render::Affine2::Translate(P(x, y)));
    }
    painter.DrawMesh(Panel(), canvas);

    const float px = l.panel.x, py = l.panel.y;
    Text(text, Texts::Get(ad.test ? "ad.label_test" : "ad.label"), {px + 18, py + 14, 300, 30}, 20, kLime);
    Text(text, "PURRO", {px + 380, py + 40, 480, 100}, 88, kCyan);
    Text(text, Texts::Get("ad.headline"), {px + 384, py + 150, 480, 50}, 38, Color::White());
    Text(text, Texts::Get("ad.body"), {px + 386, py + 212, 480, 120}, 24, {0.8f, 0.88f, 1, 1});
    Text(text, Texts::Get("ad.more"), l.link, 30, Color::White(), render::HAlign::Center,
         render::VAlign::Middle);

    if (ad.kind == AdKind::RewardedVideo) {
        const float left = std::max(0.f, ad.rewardAfter - t);
        // A reward time of 0 counts as done, which avoids dividing by zero. With 5 seconds to go
        // in all and 2 elapsed, done is 0.4 and 320 of the bar's 800 pixels are filled.
        const float done = ad.rewardAfter > 0 ? std::min(1.f, t / ad.rewardAfter) : 1.f;
        const SDL_FRect bar{px + 40, py + l.panel.h - 34, l.panel.w - 80, 10};
        painter.FillRect(bar, kCyan.WithAlpha(0.18f));
        painter.FillRect({bar.x, bar.y, bar.w * done, bar.h}, kLime, render::Blend::Add);
        // Seconds are rounded up, so 2.3 left reads as 3. The small subtraction keeps 3.00005, a
        // product of inexact frame steps, from reading as 4.
        Text(text,
             Texts::Format("ad.reward_in",
                           {{"seconds", std::to_string(static_cast<int>(std::ceil(left - 1e-4f)))}}),
             {px + 40, py + l.panel.h - 74, 400, 34}, 24, kLime);
        // AdService::Show sets closableAfter to 0 for rewarded videos, so the cross is there from
        // the start and this warns what closing early costs.
        Text(text, Texts::Get("ad.close_no_reward"), {l.closeButton.x - 250, l.closeButton.y + 16, 240, 32},
             20, {0.8f, 0.85f, 1, 1}, render::HAlign::Right);
    }
    if (ad.closable()) {
        painter.DrawMesh(CloseCross(), canvas);
    } else {
        painter.DrawMesh(CountdownRing(), canvas);
        // Uses the same tolerance as ShownAd::closable(). The floor of 1 below keeps a rounding
        // difference between the two from showing 0 while the ad still cannot be closed.
        const int left = static_cast<int>(std::ceil(ad.closableAfter - t - 1e-4f));
        Text(text, std::to_string(std::max(left, 1)), l.closeButton, 28, Color::White(),
             render::HAlign::Center, render::VAlign::Middle);
    }
}

}  // namespace eng::ads
