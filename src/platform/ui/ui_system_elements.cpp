// The UI system's element list: every canvas walked in draw order each frame, with its
// visuals, controls, clips and alpha.
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system_shared.h"

namespace eng {

using namespace ui_system;

namespace {

// The component as a UI kit component, or null; the answer is kept per type, since a cast
// for every component of every element each frame adds up.
UIBehaviour* AsUIBehaviour(Component* c) {
    static std::unordered_map<const TypeInfo*, bool> known;
    const TypeInfo* t = &c->Type();
    auto it = known.find(t);
    // The dynamic cast runs once per type, on the first component met; a failed cast is stored as
    // false, so other types are not tried again.
    if (it == known.end()) it = known.emplace(t, dynamic_cast<UIBehaviour*>(c) != nullptr).first;
    return it->second ? static_cast<UIBehaviour*>(c) : nullptr;
}

Rect Intersect(const Rect& a, const Rect& b) {
    Vector2 lo{std::max(a.xMin(), b.xMin()), std::max(a.yMin(), b.yMin())};
    Vector2 hi{std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax())};
    if (hi.x < lo.x) hi.x = lo.x;
    if (hi.y < lo.y) hi.y = lo.y;
    return Rect::MinMax(lo, hi);
}

}  // namespace

const std::vector<UISystem::Element>& UISystem::elements() {
    EnsureBuilt();
    return elements_;
}

// Lets queries within a frame share one build; registering a canvas or control, MarkDirty and
// EndOfFrame force a new one.
void UISystem::EnsureBuilt() {
    if (dirty_ || builtFrame_ != Time::frameCount()) Rebuild();
}

void UISystem::Rebuild() {
    // These lists refer to each other by index, so they are emptied and refilled together.
    elements_.clear();
    visuals_.clear();
    visualComponents_.clear();
    elementSelectables_.clear();
    clips_.clear();
    frameCanvases_.clear();
    pendingViewports_.clear();
    // Only root canvases start a walk; a nested one is reached through its parent, and listing it
    // here would add its elements twice.
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !c->gameObject()->destroyPending() && c->isRootCanvas())
            frameCanvases_.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order in which they were registered.
    std::stable_sort(frameCanvases_.begin(), frameCanvases_.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (size_t i = 0; i < frameCanvases_.size(); ++i) {
        frameCanvases_[i]->PlaceOnScreen();
        Walk(frameCanvases_[i]->gameObject(), Affine2{}, -1, static_cast<int>(i), 1, true, true);
    }
    builtFrame_ = Time::frameCount();
    dirty_ = false;
}

// Appends the object, then its children depth first, which puts a parent beneath its children and
// earlier siblings beneath later ones. Clip, alpha and blocks are passed by value, so changes made
// here reach descendants but not siblings. An inactive or dying object leaves out its whole
// subtree.
void UISystem::Walk(GameObject* go, const Affine2& parentWorld, int clip, int canvasIndex, float alpha,
                    bool blocks, bool isCanvasRoot) {
    if (!go->activeInHierarchy() || go->destroyPending()) return;
    Element e;
    e.go = go;
    e.canvas = canvasIndex;
    e.clip = clip;
    e.firstVisual = static_cast<uint32_t>(visuals_.size());
    e.firstSelectable = static_cast<uint32_t>(elementSelectables_.size());
    RectTransform* rt = nullptr;
    bool mask = false;
    static const TypeInfo& kRect = RectTransform::StaticType();
    static const TypeInfo& kGroup = CanvasGroup::StaticType();
    static const TypeInfo& kMask = RectMask2D::StaticType();
    for (auto& cp : go->components()) {
        Component* c = cp.get();
        const TypeInfo& t = c->Type();
        // Types are matched by exact identity, and the RectTransform is taken before the enabled
        // test, so it counts either way.
        if (&t == &kRect) {
            rt = static_cast<RectTransform*>(c);
            continue;
        }
        if (!c->enabled()) continue;
        if (&t == &kGroup) {
            auto* g = static_cast<CanvasGroup*>(c);
            // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25. Blocking is combined with
            // "and", so a child group cannot turn it back on.
            alpha *= std::clamp(g->alpha, 0.f, 1.f);
            blocks = blocks && g->blocksRaycasts;
            continue;
        }
        if (&t == &kMask) {
            mask = true;
            continue;
        }
        UIBehaviour* ub = AsUIBehaviour(c);
        if (!ub) continue;
        if (UIVisual* v = ub->AsVisual()) {
            visuals_.push_back(v);
            visualComponents_.push_back(c);
        }
        if (Selectable* s = ub->AsSelectable()) elementSelectables_.push_back(s);
        // The viewport is remembered here and becomes a mask when the walk reaches it, later in
        // this call or further down.
        if (ScrollRect* sr = ub->AsScrollRect(); sr && sr->clipContent)
            pendingViewports_.push_back(sr->viewportObject());
    }
    // Counted before the recursion, while the tail of each list still holds only this object's
    // entries.
    e.visualCount = static_cast<uint32_t>(visuals_.size()) - e.firstVisual;
    e.selectableCount = static_cast<uint32_t>(elementSelectables_.size()) - e.firstSelectable;
    if (isCanvasRoot) {
        // The root ignores parentWorld: its origin is the centre of the canvas.
        e.world = Affine2::TRS({kCanvasWidth * 0.5f, kCanvasHeight * 0.5f}, 0, {1, 1});
        e.rect = UIRectOf(go);
    } else {
        // Must precede LocalMatrix, so that the matrix and the rectangle describe the same
        // placement.
        if (rt) rt->SyncPlacement();
        e.world = parentWorld * go->transform()->LocalMatrix();
        e.rect = rt ? rt->rect() : Rect{};
    }
    e.alpha = alpha;
    e.blocksRaycasts = blocks;
    // Stored with the inherited clip: a mask cuts the children, not the visuals of the object that
    // carries it.
    elements_.push_back(e);
    if (auto it = std::find(pendingViewports_.begin(), pendingViewports_.end(), go);
        it != pendingViewports_.end()) {
        pendingViewports_.erase(it);
        mask = true;
    }
    int childClip = clip;
    if (mask) {
        Rect r = CanvasBounds(e.world, e.rect);
        // Nested masks only narrow: each stored clip already includes those above it, so an
        // element needs a single index.
        if (clip >= 0) r = Intersect(r, clips_[clip]);
        clips_.push_back(r);
        childClip = static_cast<int>(clips_.size()) - 1;
    }
    const Affine2 world = e.world;
    auto& children = go->children();
    for (size_t i = 0; i < children.size(); ++i)
        Walk(children[i].get(), world, childClip, canvasIndex, alpha, blocks, false);
}

}  // namespace eng
