#pragma once
// The drawing of a world: owns the window (or the off-screen target of headless runs), the
// painter, the text renderer and the sprite library, and runs the draw passes in order.
// Components draw by adding a pass; world-space passes use the main camera's view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/frame_gate.h"
#include "platform/render/render.h"
#include "platform/core/system.h"

namespace eng {

class Camera;

// What a pass draws with.
struct RenderContext {
    render::Painter& painter;
    render::TextRenderer& text;
    render::SpriteLibrary& sprites;
    const Camera* camera;       // the main camera, or null
    render::View2D worldView;   // world units to reference pixels (y down)
    render::View2D canvasView;  // canvas units (1 px, y up from the bottom) to reference pixels
};

// Draw order of the standard passes; lower draws first.
namespace RenderOrder {
constexpr int kBackground = -1000;
constexpr int kWorld = 0;
constexpr int kDebug = 500;
constexpr int kUI = 1000;
constexpr int kOverlay = 2000;  // loading screens, ads
}  // namespace RenderOrder

class RenderSystem : public System {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;
    const char* name() const override { return "render"; }
    int order() const override { return 100; }
    bool ownsWindow() const override { return device_ && !device_->Headless(); }

    // The render system of the current world, or null.
    static RenderSystem* Get();

    void OnEvent(const SDL_Event& e) override;
    void Render() override;
    bool CaptureScreenshot(const std::string& path, int superSize) override;

    using PassFn = std::function<void(RenderContext&)>;
    // The pass is dropped when its owner is destroyed (owner may be null).
    int AddPass(int order, PassFn fn, Object* owner = nullptr);
    void RemovePass(int id);

    // Draws one whole frame now (headless runs draw only when a picture is asked for).
    void DrawFrame();
    // A frame of the loop: where the target keeps its pixels (off-screen, or SDL's software
    // renderer), only the part of the screen that changed since the frame before is drawn
    // again, and nothing at all when nothing changed; other renderers draw whole frames, or
    // none. PURRO_REDRAW_CHANGES=0 draws every frame whole.
    void DrawChanges();
    // The target's pixels are lost (window shown again, resized, device reset): the next
    // frame is drawn whole.
    void RedrawAll() { known_ = false; }
    static bool RedrawChangesWanted();
    void SetRedrawChanges(bool on) { redrawChanges_ = on; }
    // Frames of the loop not drawn (nothing changed) or drawn in part, since the start.
    int64_t framesKept() const { return framesKept_; }
    int64_t framesDrawnInPart() const { return framesInPart_; }
    render::RenderDevice* device() const { return device_.get(); }
    render::Painter* painter() const { return painter_.get(); }
    render::TextRenderer* text() const { return text_.get(); }
    static render::SpriteLibrary& Sprites();
    bool ready() const { return device_ != nullptr; }
    // Drops every cached texture (sprite pictures, image sprites, text runs); done on a device
    // reset, when SDL has lost them.
    void ForgetTextures();
    // Whether sprites are drawn from cached pictures: yes unless PURRO_SPRITE_PICTURES=0.
    static bool PicturesWanted();
    void ToggleFullscreen();
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // The player's window or full-screen choice, kept in the stored settings across starts and
    // applied to the window when there is one.
    static constexpr const char* kFullScreenPref = "FullScreen";
    static bool FullscreenChoice();
    static void SetFullscreenChoice(bool on);
    int64_t framesDrawn() const { return framesDrawn_; }

private:
    bool EnsureDevice();
    RenderContext Context();
    void RunPasses(RenderContext& ctx);
    bool TargetKeepsPixels() const;
    void BeginPictureFrame();
    struct Pass {
        int id;
        int order;
        PassFn fn;
        Ref<Object> owner;
        bool hasOwner;
    };
    World& world_;
    std::unique_ptr<render::RenderDevice> device_;
    std::unique_ptr<render::Painter> painter_;
    std::unique_ptr<render::TextRenderer> text_;
    std::vector<Pass> passes_;
    int nextId_ = 1;
    int64_t framesDrawn_ = 0;
    bool fullscreen_ = false;
    // What the target shows, call by call, when known_.
    std::vector<render::DrawnCall> shown_;
    bool known_ = false;
    bool redrawChanges_ = RedrawChangesWanted();
    int wholeInARow_ = 0;  // changes that covered most of the screen, in a row
    int unplanned_ = 0;    // frames left to draw whole without comparing them first
    int64_t framesKept_ = 0, framesInPart_ = 0;
    int64_t pictureFrame_ = -1;
    SDL_Color background_{0, 0, 0, 0};
};

}  // namespace eng
