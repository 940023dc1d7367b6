#include "platform/graphics/render_system.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/app/screen.h"
#include "platform/content/reflect.h"
#include "platform/content/resources.h"
#include "platform/core/echo.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/save/save_data.h"

namespace eng {

PURRO_REGISTER_SYSTEM(RenderSystem)

namespace {
RenderSystem* g_current = nullptr;

// One sprite library per assets folder, shared by every world and by content checks.
render::SpriteLibrary& LibraryFor(const std::string& dir) {
    static std::map<std::string, std::unique_ptr<render::SpriteLibrary>> libs;
    auto& slot = libs[dir];
    // Entries are never erased and each library sits behind its own pointer, so a returned
    // reference stays valid when other folders are added.
    if (!slot) slot = std::make_unique<render::SpriteLibrary>(dir);
    return *slot;
}

[[maybe_unused]] const bool g_checks = [] {
    ResourceCheckers::Register("sprite", [](const std::string& path) -> std::string {
        // Quiet look-up: a missing sprite is reported by the field that names it, and a sheet
        // with problems by the sheet check, once, however many fields use it.
        // One quiet library per check pass: every sheet is read once, not once per reference.
        static std::unique_ptr<render::SpriteLibrary> cached;
        static std::map<std::string, bool> sheetBroken;  // per sheet of this pass: did it load cleanly?
        static std::string cachedDir;
        static unsigned cachedGeneration = 0;
        const std::string dir = Resources::AssetsDir().string();
        if (!cached || cachedDir != dir || cachedGeneration != Resources::ContentGeneration()) {
            cached = std::make_unique<render::SpriteLibrary>(dir, false);
            sheetBroken.clear();
            cachedDir = dir;
            cachedGeneration = Resources::ContentGeneration();
        }
        render::SpriteLibrary& probe = *cached;
        const size_t colon = path.rfind(':');
        const std::string file = colon == std::string::npos ? path : path.substr(0, colon);
        // Only this sheet's own load problems count: another sheet's, or a missing sprite
        // reported earlier, must not hide this reference.
        if (auto [it, fresh] = sheetBroken.try_emplace(file, false); fresh) {
            const size_t before = probe.Errors().size();
            probe.GetSheet(file);
            it->second =
                probe.Errors().size() > before && !Resources::FindFile(file, {".yaml", ".png"}).empty();
        }
        if (sheetBroken[file] || probe.GetSprite(path)) return {};
        return "reference to a missing sprite '" + Echo(path) + "'";
    });
    // A sheet is read when a scene that names one of its sprites loads, not when first drawn.
    Resources::RegisterPreloader(SpriteRef::kKind, [](const std::string& path) {
        const size_t colon = path.rfind(':');
        RenderSystem::Sprites().GetSheet(colon == std::string::npos ? path : path.substr(0, colon));
    });
    Resources::RegisterContentCheck([](ContentErrors& errors) {
        std::error_code ec;
        if (!std::filesystem::is_directory(Resources::AssetsDir() / "Resources" / "Sprites", ec)) return;
        render::SpriteLibrary lib(Resources::AssetsDir().string(), false);
        for (auto& e : lib.CheckAll()) errors.push_back(e);
    });
    return true;
}();
}  // namespace

// Only the exact value 0 turns pictures off; an unset variable or any other text leaves them on.
// The painter is told once, when it is created.
bool RenderSystem::PicturesWanted() {
    // PURRO_SPRITE_PICTURES=0 rasterises every sprite at every draw, to compare looks and cost.
    const char* v = std::getenv("PURRO_SPRITE_PICTURES");
    return !(v && std::string(v) == "0");
}

render::SpriteLibrary& RenderSystem::Sprites() { return LibraryFor(Resources::AssetsDir().string()); }

// A headless world leaves device_ null here and gets one from EnsureDevice. If the window cannot
// open, device_ also stays null, and Render then does nothing because the world is not headless.
RenderSystem::RenderSystem(World& world) : world_(world) {
    g_current = this;
    if (!world.config().headless) {
        render::WindowOptions opt;
        opt.title = "Purro";
        std::string error;
        device_ = render::RenderDevice::OpenWindow(opt, &error);
        if (!device_) {
            Log::Error("Cannot open the game window: " + error);
            return;
        }
        painter_ = std::make_unique<render::Painter>(device_->Renderer());
        painter_->SetPictures(PicturesWanted());
        text_ = std::make_unique<render::TextRenderer>(device_->Renderer());
        int w = 0, h = 0;
        // The surface size is read back from the window, so Screen gets the real size before a
        // stored full-screen choice changes it again.
        SDL_GetWindowSize(device_->Window(), &w, &h);
        Screen::SetSurfaceSize(w, h, false);
        if (FullscreenChoice()) SetFullscreen(true);
        // Desktop windows keep their size on resolution requests; they only cap it to the display.
        Screen::SetResolutionHandler([this](Resolution r, bool) {
            if (!device_ || !device_->Window() || fullscreen_) return;
            SDL_DisplayMode mode;
            // On a 1920x1080 display a request for 2560x1440 sets the window to 1920x1080, while
            // 1280x720 leaves it as it is. Full screen ignores requests.
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && (r.height > mode.h || r.width > mode.w)) {
                SDL_SetWindowSize(device_->Window(), std::min(r.width, mode.w), std::min(r.height, mode.h));
            }
        });
    }
}

RenderSystem::~RenderSystem() {
    // The handler captures this, so it is cleared before anything it uses goes away.
    Screen::SetResolutionHandler(nullptr);
    text_.reset();
    painter_.reset();
    device_.reset();
    if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Get() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<RenderSystem>() : nullptr;
}

// Does nothing once a device exists, so DrawFrame can call it each time.
bool RenderSystem::EnsureDevice() {
    if (device_) return true;
    std::string error;
    device_ = render::RenderDevice::CreateHeadless(1, &error);
    if (!device_) {
        Log::Error("Cannot create the off-screen renderer: " + error);
        return false;
    }
    painter_ = std::make_unique<render::Painter>(device_->Renderer());
    painter_->SetPictures(PicturesWanted());
    text_ = std::make_unique<render::TextRenderer>(device_->Renderer());
    return true;
}

int RenderSystem::AddPass(int order, PassFn fn, Object* owner) {
    int id = nextId_++;
    // hasOwner is stored apart from the reference, because a reference whose object has died would
    // otherwise look like a pass added without an owner.
    passes_.push_back({id, order, std::move(fn), Ref<Object>(owner), owner != nullptr});
    // The stable sort keeps passes of equal order in the order they were added.
    std::stable_sort(passes_.begin(), passes_.end(),
                     [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemovePass(int id) {
    std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

void RenderSystem::OnEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
            (alt && (e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                     e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)))
            ToggleFullscreen();
    } else if (e.type == SDL_RENDER_DEVICE_RESET) {
        // The renderer's textures are gone: drop every handle to them, so none is drawn again.
        ForgetTextures();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Screen::SetSurfaceSize(e.window.data1, e.window.data2, fullscreen_);
        known_ = false;
    } else if (e.type == SDL_RENDER_TARGETS_RESET ||
               (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED))) {
        known_ = false;
    }
}

void RenderSystem::ForgetTextures() {
    known_ = false;
    if (painter_) painter_->ForgetTextures();
    if (text_) text_->ForgetTextures();
}

void RenderSystem::ToggleFullscreen() { SetFullscreenChoice(!fullscreen_); }

bool RenderSystem::FullscreenChoice() { return Prefs::GetInt(kFullScreenPref, 0) == 1; }

// The choice is stored first, so it is kept even with no render system; the constructor applies it
// when a window next opens.
void RenderSystem::SetFullscreenChoice(bool on) {
    Prefs::SetInt(kFullScreenPref, on ? 1 : 0);
    if (RenderSystem* r = Get()) r->SetFullscreen(on);
}

void RenderSystem::SetFullscreen(bool on) {
    if (!device_ || !device_->Window() || fullscreen_ == on) return;
    // The flag is set before Screen is told, so the size and the mode it receives belong together.
    fullscreen_ = on;
    SDL_SetWindowFullscreen(device_->Window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(device_->Window(), &w, &h);
    Screen::SetSurfaceSize(w, h, fullscreen_);
}

RenderContext RenderSystem::Context() {
    const Camera* cam = Camera::main();
    return RenderContext{
        *painter_,
        *text_,
        Sprites(),
        cam,
        render::View2D{cam ? (cam->ViewMatrix()) : render::View2D::Camera({0, 0}, 72).toScreen},
        render::View2D::Canvas()};
}

void RenderSystem::RunPasses(RenderContext& ctx) {
    auto passes = passes_;  // a pass may add or remove passes
    for (auto& p : passes) {
        if (p.hasOwner && !p.owner) continue;
        try {
            p.fn(ctx);
        } catch (const std::exception& ex) {
            Log::Error(std::string("Exception in a draw pass: ") + ex.what());
        }
    }
}

namespace {
Color Background() {
    const Camera* cam = Camera::main();
    return cam ? cam->backgroundColor() : Color{0.02f, 0.02f, 0.06f, 1};
}
}  // namespace

void RenderSystem::DrawFrame() {
    if (!EnsureDevice()) return;
    std::erase_if(passes_, [](const Pass& p) { return p.hasOwner && !p.owner; });
    device_->BeginFrame(Background());
    painter_->BeginFrame();
    RenderContext ctx = Context();
    RunPasses(ctx);
    known_ = false;
    ++framesDrawn_;
}

bool RenderSystem::RedrawChangesWanted() {
    const char* v = std::getenv("PURRO_REDRAW_CHANGES");
    return !(v && std::string(v) == "0");
}

bool RenderSystem::TargetKeepsPixels() const {
    if (device_->Headless()) return true;
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(device_->Renderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void RenderSystem::BeginPictureFrame() {
    // Pictures settle over frames of the world: drawing a frame again is not a new one.
    if (Time::frameCount() == pictureFrame_) return;
    pictureFrame_ = Time::frameCount();
    painter_->BeginFrame();
}

void RenderSystem::DrawChanges() {
    if (!EnsureDevice()) return;
    std::erase_if(passes_, [](const Pass& p) { return p.hasOwner && !p.owner; });
    SDL_Renderer* ren = device_->Renderer();
    constexpr int kUnplanned = 60;  // frames drawn whole after changes kept covering the screen
    const SDL_Color bg = Background().ToSDL();
    if (bg.r != background_.r || bg.g != background_.g || bg.b != background_.b || bg.a != background_.a)
        known_ = false;  // the background is under every pixel
    background_ = bg;
    if (!redrawChanges_ || !known_ || unplanned_ > 1) {
        // Whole, and recorded for the next frame's comparison unless comparing is off a while.
        if (unplanned_ > 0) --unplanned_;
        const bool record = redrawChanges_ && unplanned_ == 0;
        device_->BeginFrame(Background());
        BeginPictureFrame();
        RenderContext ctx = Context();
        render::FrameGate::Begin(
            ren, record ? render::FrameGate::Mode::RecordAndDraw : render::FrameGate::Mode::Draw);
        RunPasses(ctx);
        shown_ = render::FrameGate::End();
        known_ = record;
        ++framesDrawn_;
        return;
    }
    unplanned_ = 0;
    BeginPictureFrame();
    RenderContext ctx = Context();
    render::FrameGate::Begin(ren, render::FrameGate::Mode::Record);
    RunPasses(ctx);
    std::vector<render::DrawnCall> calls = render::FrameGate::End();
    const std::vector<SDL_Rect> boxes = render::ChangedBoxes(shown_, calls);
    shown_ = std::move(calls);
    if (boxes.empty()) {
        ++framesKept_;
        return;
    }
    long area = 0;
    for (const SDL_Rect& b : boxes) area += static_cast<long>(b.w) * b.h;
    const long screen = static_cast<long>(render::kReferenceWidth) * render::kReferenceHeight;
    ++framesDrawn_;
    if (!TargetKeepsPixels() || area * 2 > screen) {
        device_->BeginFrame(Background());
        render::FrameGate::Begin(ren, render::FrameGate::Mode::Draw);
        RunPasses(ctx);
        render::FrameGate::End();
        // Comparing first only pays while changes stay small.
        if (++wholeInARow_ >= 3) {
            wholeInARow_ = 0;
            unplanned_ = kUnplanned;
            known_ = false;
        }
        return;
    }
    wholeInARow_ = 0;
    ++framesInPart_;
    for (const SDL_Rect& b : boxes) {
        render::FrameGate::Begin(ren, render::FrameGate::Mode::Draw);
        render::FrameGate::SetFrameClip(ren, &b);
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderFillRect(ren, &b);
        RunPasses(ctx);
        render::FrameGate::End();
    }
}

void RenderSystem::Render() {
    // A window that failed to open stays closed; headless runs draw off-screen on request.
    if (!device_ && !world_.config().headless) return;
    const int64_t before = framesDrawn_;
    DrawChanges();
    // An unchanged frame is not presented: the window keeps showing the last one.
    if (device_ && !device_->Headless() && framesDrawn_ != before) device_->Present();
}

bool RenderSystem::CaptureScreenshot(const std::string& path, int superSize) {
    DrawFrame();
    if (!device_) return false;
    // The picture is read before Present, since SDL does not keep the back buffer's contents after
    // presenting. A superSize of 0 or less counts as 1.
    bool ok = device_->SaveScreenshot(path, std::max(1, superSize));
    if (!device_->Headless()) device_->Present();
    return ok;
}

}  // namespace eng
