#pragma once
// The UI system of a world: the event system (pointer hit tests, presses, clicks, drags and
// drops, hover, the wheel) for the mouse and every finger, keyboard and pad navigation between
// controls, and the one draw pass of every canvas.
//
// Frame step 1: device events are queued as they arrive and handed out in BeginFrame, after
// every device event of the frame, in the order they came. Handlers run inside the world's
// error guard. Everything runs on real time: menus work while the game is paused.
//
//   if (auto* ui = eng::UISystem::Current(); ui && ui->IsPointerOverGameObject()) return;  // a press on UI
//   auto hits = eng::UISystem::Current()->RaycastAll(pointer.position);                  // topmost first
//
// Navigation: arrows, the d-pad or the left stick move the focus to the nearest control in
// that direction (or to its explicit neighbours); Enter, Space or pad A press the focused
// control; Escape or pad B press the back button of the topmost canvas that has one. When
// nothing is focused, the first move focuses the topmost canvas's `firstSelected`. The
// focused control wears a glowing frame until the pointer is used again.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/ui/event_data.h"
#include "platform/ui/rect_transform.h"

namespace eng {

class World;
class Canvas;
class Selectable;
class UIBehaviour;
class UIVisual;
class ScrollRect;
struct RenderContext;

class UISystem final : public System {
public:
    explicit UISystem(World& world);
    ~UISystem() override;
    const char* name() const override { return "ui"; }
    // After the input system and the touch event source.
    int order() const override { return -80; }

    void OnEvent(const SDL_Event& e) override;
    void BeginFrame() override;
    void EndOfFrame() override;

    // The UI system of the running world, or null.
    static UISystem* Current();

    // ---- pointer ----
    // Every visual under the screen point that takes pointer hits, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    // Whether the pointer (the mouse by default, or a finger by id) is over UI now.
    bool IsPointerOverGameObject(int64_t pointerId = -1);
    bool IsPointerOverUI(Vector2 screenPoint);
    // The primary pointer as a screen point (y up).
    static Vector2 PointerScreenPosition();
    // Reference pixels (y down, as the raw input reports them) to a screen point (y up).
    static Vector2 ScreenFromReference(Vector2 yDown) { return {yDown.x, kCanvasHeight - yDown.y}; }
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float px) { dragThreshold_ = px < 0 ? 0 : px; }

    // ---- focus and navigation ----
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    // The focus frame is shown (focus came from keys or pad, not from the pointer).
    bool focusVisible() const { return focusVisible_; }
    void SetFocusVisible(bool v) { focusVisible_ = v; }
    // What one navigation input does; also used by tests and on-screen pads.
    void Navigate(MoveDirection dir);
    void Submit();
    void Cancel();
    // The control focus would move to from `from` in `dir`, or null.
    Selectable* FindSelectable(Selectable* from, MoveDirection dir);
    // Delay and interval of navigation repeats while a direction is held, real seconds.
    float repeatDelay = 0.4f;
    float repeatInterval = 0.12f;

    // ---- cues, for the game's menu sounds ----
    enum class Cue : uint8_t { Move, Submit, Cancel };
    // What the player did to the UI in this frame, in order: the focus or a slider moved by keys
    // or pad (Move), a control was pressed or switched (Submit), a back button was pressed
    // (Cancel). Screens that take input without controls add theirs. Cleared after each frame.
    const std::vector<Cue>& cues() const { return cues_; }
    void AddCue(Cue c) { cues_.push_back(c); }
    // Adds the cue to the running world's UI system, when there is one.
    static void Report(Cue c);

    // ---- registration (canvases and controls do this themselves) ----
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddSelectable(Selectable* s);
    void RemoveSelectable(Selectable* s);
    // The hierarchy changed in a way the element list must see before the next hit test.
    void MarkDirty() { dirty_ = true; }

    // Hands out the queued device events now (BeginFrame does it every frame).
    void ProcessEvents();
    // Draws every canvas (the render system's UI pass).
    void Draw(RenderContext& ctx);

    // ---- introspection (tests, benchmarks) ----
    struct Element {
        GameObject* go = nullptr;
        Affine2 world;    // element space to canvas space
        Rect rect;        // element space
        int clip = -1;    // index into clips, -1 when not clipped
        int canvas = 0;   // index into the frame's root canvases
        float alpha = 1;  // of the canvas groups above
        bool blocksRaycasts = true;
        uint32_t firstVisual = 0, visualCount = 0;  // into visuals
        uint32_t firstSelectable = 0, selectableCount = 0;
    };
    const std::vector<Element>& elements();
    size_t canvasCount() const { return canvases_.size(); }

private:
    struct PointerState;
    struct QueuedEvent;
    void Rebuild();
    void EnsureBuilt();
    void Walk(GameObject* go, const Affine2& parentWorld, int clip, int canvasIndex, float alpha, bool blocks,
              bool isCanvasRoot);
    int Raycast(Vector2 screenPoint, RaycastResult* hit);
    // The topmost visual of the element that takes the pointer at p (an index into visuals_),
    // or -1 when the element does not take it there.
    int HitVisual(const Element& e, Vector2 p) const;
    RaycastResult HitResult(int element, int visual, Vector2 p) const;
    PointerState& Pointer(int64_t id);
    void PointerDown(PointerState& p, Vector2 pos, PointerButton button);
    void PointerMove(PointerState& p, Vector2 pos);
    void PointerUp(PointerState& p, Vector2 pos, PointerButton button);
    void PointerScroll(PointerState& p, Vector2 pos, Vector2 delta);
    void UpdateHover(PointerState& p, GameObject* over);
    void ReadNavigationInput();
    void SelectFirstIfNone();
    Canvas* TopCanvasWith(bool (*pred)(Canvas*));
    void EnsurePass();
    void ScrollIntoView(GameObject* go);

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> selectables_;
    std::vector<QueuedEvent> queue_;
    std::vector<Cue> cues_;
    std::vector<std::unique_ptr<PointerState>> pointers_;
    // The element list of the last build: every active UI object of every root canvas, in
    // draw order.
    std::vector<Element> elements_;
    std::vector<UIVisual*> visuals_;
    std::vector<Component*> visualComponents_;
    std::vector<Selectable*> elementSelectables_;
    std::vector<Rect> clips_;  // canvas space
    std::vector<Canvas*> frameCanvases_;
    std::vector<GameObject*> pendingViewports_;
    int64_t builtFrame_ = -1;
    bool dirty_ = true;
    Ref<GameObject> selected_;
    bool focusVisible_ = false;
    uint64_t lastFirstSelectedCanvas_ = 0;
    float dragThreshold_ = 10.f;
    // Navigation repeat.
    MoveDirection heldDir_ = MoveDirection::None;
    MoveDirection lastStick_ = MoveDirection::None;
    float nextRepeat_ = 0;
    // The draw pass of the render system, dropped with this system.
    std::unique_ptr<Object> passOwner_;
    bool passAdded_ = false;
};

// The event system of the running world, by the name game code knows it.
struct EventSystem {
    static UISystem* current() { return UISystem::Current(); }
};

}  // namespace eng
