// The UI system itself: made with the world, the canvases and controls that register with it,
// and the frame step that hands out the queued events and reads navigation.
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/graphics/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system_shared.h"
#include "platform/core/world.h"

namespace eng {

using namespace ui_system;

PURRO_REGISTER_SYSTEM(UISystem)

UISystem::UISystem(World& world) : world_(world), passOwner_(std::make_unique<Object>()) {
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) AddCanvas(c);
    for (Selectable* s : world.FindObjectsOfType<Selectable>())
        if (s->isActiveAndEnabled()) AddSelectable(s);
    EnsurePass();
}

// Defined here, where PointerState and QueuedEvent are complete types, which destroying the
// containers that hold them needs.
UISystem::~UISystem() = default;

UISystem* UISystem::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<UISystem>() : nullptr;
}

// The render system may not exist yet when the constructor asks, so BeginFrame tries again each
// frame. passAdded_ keeps the pass from being added twice, which would draw the UI twice.
void UISystem::EnsurePass() {
    if (passAdded_) return;
    if (auto* rs = world_.GetSystem<RenderSystem>()) {
        rs->AddPass(
            RenderOrder::kUI, [this](RenderContext& ctx) { Draw(ctx); }, passOwner_.get());
        passAdded_ = true;
    }
}

// Registration.

void UISystem::AddCanvas(Canvas* c) {
    // A canvas listed twice would be walked twice, giving two copies of each of its elements.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    dirty_ = true;
}

void UISystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
    dirty_ = true;
}

void UISystem::AddSelectable(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end())
        selectables_.push_back(s);
    dirty_ = true;
}

void UISystem::RemoveSelectable(Selectable* s) {
    std::erase(selectables_, s);
    dirty_ = true;
}

// The frame.

void UISystem::BeginFrame() {
    EnsurePass();
    // Lays every canvas out (and keeps anchored positions) whether or not input comes.
    Rebuild();
    // A focused control that went away leaves nothing focused.
    if (GameObject* s = selected_.get(); s && (!s->activeInHierarchy() || s->destroyPending()))
        SetSelectedGameObject(nullptr);
    else if (!s && selected_.WasSet()) selected_.Reset();
    // A screen that opened puts the focus on its first control.
    Canvas* newest = nullptr;
    // A serial above the last one handled marks a canvas opened since then. If 5 and 6 open
    // together, 6 wins and 5 is passed over for good, as the mark moves to 6.
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->enableSerial() > lastFirstSelectedCanvas_ &&
            c->firstSelected.get() && (!newest || c->enableSerial() > newest->enableSerial()))
            newest = c;
    if (newest) {
        // Moved on even when the first control cannot take the focus, so the same opening is not
        // tried again next frame.
        lastFirstSelectedCanvas_ = newest->enableSerial();
        if (Usable(SelectableOn(newest->firstSelected.get()))) {
            SetSelectedGameObject(newest->firstSelected.get());
            focusVisible_ = true;
        }
    }
    ProcessEvents();
    ReadNavigationInput();
}

void UISystem::EndOfFrame() {
    dirty_ = true;
    cues_.clear();
}

void UISystem::Report(Cue c) {
    if (UISystem* ui = Current()) ui->AddCue(c);
}

}  // namespace eng
