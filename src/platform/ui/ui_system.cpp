#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/raw_input.h"
#include "platform/graphics/render_system.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_draw.h"
#include "platform/core/world.h"

namespace eng {

PURRO_REGISTER_SYSTEM(UISystem)

namespace {

constexpr int64_t kMouse = -1;
constexpr float kStickThreshold = 0.5f;
constexpr float kDoubleClickTime = 0.3f;

// The component as a UI kit component, or null; the answer is kept per type, since a cast
// for every component of every element each frame adds up.
UIBehaviour* AsUIBehaviour(Component* c) {
    static std::unordered_map<const TypeInfo*, bool> known;
    const TypeInfo* t = &c->Type();
    auto it = known.find(t);
    if (it == known.end()) it = known.emplace(t, dynamic_cast<UIBehaviour*>(c) != nullptr).first;
    return it->second ? static_cast<UIBehaviour*>(c) : nullptr;
}

// Handlers of interface I on one object: every enabled component on an active object.
template <class I>
bool HasHandler(const GameObject* g) {
    if (!g || !g->activeInHierarchy() || g->destroyPending()) return false;
    for (auto& c : g->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The object itself or its nearest parent that handles I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        if (HasHandler<I>(g)) return g;
    return nullptr;
}

Vector2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left: return {-1, 0};
        case MoveDirection::Right: return {1, 0};
        case MoveDirection::Up: return {0, 1};
        case MoveDirection::Down: return {0, -1};
        case MoveDirection::None: break;
    }
    return {};
}

Selectable* SelectableOn(const GameObject* go) {
    if (!go) return nullptr;
    for (UIBehaviour* ub : go->GetComponents<UIBehaviour>())
        if (Selectable* s = ub->AsSelectable()) return s;
    return nullptr;
}

bool Usable(const Selectable* s) {
    return s && s->isActiveAndEnabled() && s->IsInteractable() && s->navigation.mode != NavigationMode::None;
}

Rect CanvasBounds(const Affine2& m, const Rect& r) {
    Vector2 c[4] = {m.Apply(r.min()), m.Apply({r.xMax(), r.yMin()}), m.Apply(r.max()),
                    m.Apply({r.xMin(), r.yMax()})};
    Vector2 lo = c[0], hi = c[0];
    for (Vector2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

Rect Intersect(const Rect& a, const Rect& b) {
    Vector2 lo{std::max(a.xMin(), b.xMin()), std::max(a.yMin(), b.yMin())};
    Vector2 hi{std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax())};
    if (hi.x < lo.x) hi.x = lo.x;
    if (hi.y < lo.y) hi.y = lo.y;
    return Rect::MinMax(lo, hi);
}

// Runs the handlers of I on one object, each inside the world's error guard; false when it
// has none.
template <class I, class F>
bool Execute(World& world, bool& dirty, GameObject* target, const char* hook, F&& call) {
    if (!target) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    bool any = false;
    for (auto& r : handlers) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        I* h = dynamic_cast<I*>(c);
        any = true;
        world.SafeCall(c, hook, [&] { call(h); });
    }
    if (any) dirty = true;
    return any;
}

}  // namespace

struct UISystem::QueuedEvent {
    enum Kind { Down, Move, Up, Wheel } kind;
    int64_t pointer;
    Vector2 position;
    Vector2 wheel;
};

struct UISystem::PointerState {
    int64_t id = kMouse;
    bool touch = false;
    bool down = false;
    PointerEventData data;
    std::vector<Ref<GameObject>> hovered;  // the object under the pointer and its parents
};

UISystem::UISystem(World& world) : world_(world), passOwner_(std::make_unique<Object>()) {
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) AddCanvas(c);
    for (Selectable* s : world.FindObjectsOfType<Selectable>())
        if (s->isActiveAndEnabled()) AddSelectable(s);
    EnsurePass();
}

UISystem::~UISystem() = default;

UISystem* UISystem::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<UISystem>() : nullptr;
}

void UISystem::EnsurePass() {
    if (passAdded_) return;
    if (auto* rs = world_.GetSystem<RenderSystem>()) {
        rs->AddPass(
            RenderOrder::kUI, [this](RenderContext& ctx) { Draw(ctx); }, passOwner_.get());
        passAdded_ = true;
    }
}

// ---------------------------------------------------------------- registration

void UISystem::AddCanvas(Canvas* c) {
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

// ---------------------------------------------------------------- element list

const std::vector<UISystem::Element>& UISystem::elements() {
    EnsureBuilt();
    return elements_;
}

void UISystem::EnsureBuilt() {
    if (dirty_ || builtFrame_ != Time::frameCount()) Rebuild();
}

void UISystem::Rebuild() {
    elements_.clear();
    visuals_.clear();
    visualComponents_.clear();
    elementSelectables_.clear();
    clips_.clear();
    frameCanvases_.clear();
    pendingViewports_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !c->gameObject()->destroyPending() && c->isRootCanvas())
            frameCanvases_.push_back(c);
    std::stable_sort(frameCanvases_.begin(), frameCanvases_.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (size_t i = 0; i < frameCanvases_.size(); ++i) {
        frameCanvases_[i]->PlaceOnScreen();
        Walk(frameCanvases_[i]->gameObject(), Affine2{}, -1, static_cast<int>(i), 1, true, true);
    }
    builtFrame_ = Time::frameCount();
    dirty_ = false;
}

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
        if (&t == &kRect) {
            rt = static_cast<RectTransform*>(c);
            continue;
        }
        if (!c->enabled()) continue;
        if (&t == &kGroup) {
            auto* g = static_cast<CanvasGroup*>(c);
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
        if (ScrollRect* sr = ub->AsScrollRect(); sr && sr->clipContent)
            pendingViewports_.push_back(sr->viewportObject());
    }
    e.visualCount = static_cast<uint32_t>(visuals_.size()) - e.firstVisual;
    e.selectableCount = static_cast<uint32_t>(elementSelectables_.size()) - e.firstSelectable;
    if (isCanvasRoot) {
        e.world = Affine2::TRS({kCanvasWidth * 0.5f, kCanvasHeight * 0.5f}, 0, {1, 1});
        e.rect = UIRectOf(go);
    } else {
        if (rt) rt->SyncPlacement();
        e.world = parentWorld * go->transform()->LocalMatrix();
        e.rect = rt ? rt->rect() : Rect{};
    }
    e.alpha = alpha;
    e.blocksRaycasts = blocks;
    elements_.push_back(e);
    if (auto it = std::find(pendingViewports_.begin(), pendingViewports_.end(), go);
        it != pendingViewports_.end()) {
        pendingViewports_.erase(it);
        mask = true;
    }
    int childClip = clip;
    if (mask) {
        Rect r = CanvasBounds(e.world, e.rect);
        if (clip >= 0) r = Intersect(r, clips_[clip]);
        clips_.push_back(r);
        childClip = static_cast<int>(clips_.size()) - 1;
    }
    const Affine2 world = e.world;
    auto& children = go->children();
    for (size_t i = 0; i < children.size(); ++i)
        Walk(children[i].get(), world, childClip, canvasIndex, alpha, blocks, false);
}

// ---------------------------------------------------------------- hit tests

int UISystem::Raycast(Vector2 p, RaycastResult* hit) {
    EnsureBuilt();
    for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
        const Element& e = elements_[i];
        if (!e.blocksRaycasts || e.visualCount == 0) continue;
        if (e.clip >= 0 && !clips_[e.clip].Contains(p)) continue;
        if (std::fabs(e.world.a * e.world.d - e.world.b * e.world.c) < 1e-12f) continue;
        if (!e.rect.Contains(e.world.Inverse().Apply(p))) continue;
        for (uint32_t k = e.visualCount; k-- > 0;) {
            if (!visuals_[e.firstVisual + k]->HitsPointer()) continue;
            if (hit) {
                hit->gameObject = e.go;
                hit->graphic = visualComponents_[e.firstVisual + k];
                hit->canvas = frameCanvases_[e.canvas];
                hit->depth = i;
                hit->sortingOrder = hit->canvas->sortingOrder;
                hit->screenPosition = p;
            }
            return i;
        }
    }
    if (hit) *hit = RaycastResult{};
    return -1;
}

void UISystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    Rebuild();
    const Vector2 p = data.position;
    for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
        const Element& e = elements_[i];
        if (!e.blocksRaycasts || e.visualCount == 0) continue;
        if (e.clip >= 0 && !clips_[e.clip].Contains(p)) continue;
        if (std::fabs(e.world.a * e.world.d - e.world.b * e.world.c) < 1e-12f) continue;
        if (!e.rect.Contains(e.world.Inverse().Apply(p))) continue;
        for (uint32_t k = e.visualCount; k-- > 0;) {
            if (!visuals_[e.firstVisual + k]->HitsPointer()) continue;
            RaycastResult r;
            r.gameObject = e.go;
            r.graphic = visualComponents_[e.firstVisual + k];
            r.canvas = frameCanvases_[e.canvas];
            r.depth = i;
            r.sortingOrder = r.canvas->sortingOrder;
            r.screenPosition = p;
            results.push_back(r);
            break;
        }
    }
}

std::vector<RaycastResult> UISystem::RaycastAll(Vector2 screenPoint) {
    PointerEventData d;
    d.position = screenPoint;
    std::vector<RaycastResult> out;
    RaycastAll(d, out);
    return out;
}

bool UISystem::IsPointerOverUI(Vector2 screenPoint) {
    Rebuild();
    return Raycast(screenPoint, nullptr) >= 0;
}

bool UISystem::IsPointerOverGameObject(int64_t pointerId) {
    if (pointerId == kMouse) return IsPointerOverUI(PointerScreenPosition());
    for (auto& p : pointers_)
        if (p->id == pointerId) return IsPointerOverUI(p->data.position);
    return false;
}

Vector2 UISystem::PointerScreenPosition() { return ScreenFromReference(RawInput::pointerPosition()); }

// ---------------------------------------------------------------- events

void UISystem::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; only the left button presses UI.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            queue_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? QueuedEvent::Down : QueuedEvent::Up,
                              kMouse,
                              PointerScreenPosition(),
                              {}});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (!queue_.empty() && queue_.back().kind == QueuedEvent::Move && queue_.back().pointer == kMouse)
                queue_.back().position = PointerScreenPosition();  // one move per burst is enough
            else queue_.push_back({QueuedEvent::Move, kMouse, PointerScreenPosition(), {}});
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            queue_.push_back({QueuedEvent::Wheel,
                              kMouse,
                              PointerScreenPosition(),
                              {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            Vector2 p = ScreenFromReference({e.tfinger.x * kCanvasWidth, e.tfinger.y * kCanvasHeight});
            auto kind = e.type == SDL_FINGERDOWN ? QueuedEvent::Down
                        : e.type == SDL_FINGERUP ? QueuedEvent::Up
                                                 : QueuedEvent::Move;
            // Finger ids are never negative; the mouse keeps -1.
            int64_t id =
                static_cast<int64_t>(e.tfinger.fingerId < 0 ? -e.tfinger.fingerId : e.tfinger.fingerId);
            queue_.push_back({kind, id, p, {}});
            break;
        }
        default: break;
    }
}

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
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->enableSerial() > lastFirstSelectedCanvas_ &&
            c->firstSelected.get() && (!newest || c->enableSerial() > newest->enableSerial()))
            newest = c;
    if (newest) {
        lastFirstSelectedCanvas_ = newest->enableSerial();
        if (Usable(SelectableOn(newest->firstSelected.get()))) {
            SetSelectedGameObject(newest->firstSelected.get());
            focusVisible_ = true;
        }
    }
    ProcessEvents();
    ReadNavigationInput();
}

void UISystem::EndOfFrame() { dirty_ = true; }

UISystem::PointerState& UISystem::Pointer(int64_t id) {
    for (auto& p : pointers_)
        if (p->id == id) return *p;
    auto p = std::make_unique<PointerState>();
    p->id = id;
    p->touch = id != kMouse;
    p->data.pointerId = id;
    pointers_.push_back(std::move(p));
    return *pointers_.back();
}

void UISystem::ProcessEvents() {
    std::vector<QueuedEvent> events;
    events.swap(queue_);
    for (const QueuedEvent& q : events) {
        PointerState& p = Pointer(q.pointer);
        switch (q.kind) {
            case QueuedEvent::Down:
                if (p.down) PointerUp(p, p.data.position, PointerButton::Left);  // a release went missing
                PointerDown(p, q.position, PointerButton::Left);
                break;
            case QueuedEvent::Move: PointerMove(p, q.position); break;
            case QueuedEvent::Up:
                if (p.down) PointerUp(p, q.position, PointerButton::Left);
                break;
            case QueuedEvent::Wheel: PointerScroll(p, q.position, q.wheel); break;
        }
        if (p.touch && !p.down) std::erase_if(pointers_, [&](auto& s) { return s.get() == &p; });
    }
}

void UISystem::UpdateHover(PointerState& p, GameObject* over) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = over; g; g = g->parent()) chain.emplace_back(g);
    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* g) {
        return std::any_of(list.begin(), list.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
    };
    PointerEventData& d = p.data;
    auto old = p.hovered;
    p.hovered = chain;
    d.pointerEnter = over;
    for (auto& r : old)
        if (GameObject* g = r.get(); g && !contains(chain, g))
            Execute<IPointerExitHandler>(world_, dirty_, g, "OnPointerExit",
                                         [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
    for (auto& r : chain)
        if (GameObject* g = r.get(); g && !contains(old, g))
            Execute<IPointerEnterHandler>(world_, dirty_, g, "OnPointerEnter",
                                          [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
}

void UISystem::PointerDown(PointerState& p, Vector2 pos, PointerButton button) {
    PointerEventData& d = p.data;
    d.button = button;
    d.delta = pos - d.position;
    d.position = pos;
    d.pressPosition = pos;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.dragging = false;
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    Ref<GameObject> over(hit.gameObject);
    focusVisible_ = false;
    UpdateHover(p, over.get());
    // Pressing elsewhere than on the focused control takes the focus away.
    if (GetEventHandler<ISelectHandler>(over.get()) != selected_.get()) SetSelectedGameObject(nullptr);
    // Held by reference: a handler may destroy its own object on the spot.
    Ref<GameObject> press(GetEventHandler<IPointerDownHandler>(over.get()));
    if (press)
        Execute<IPointerDownHandler>(world_, dirty_, press.get(), "OnPointerDown",
                                     [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
    else press = GetEventHandler<IPointerClickHandler>(over.get());
    float now = Time::unscaledTime();
    if (press && press.get() == d.pointerPress.get() && now - d.clickTime < kDoubleClickTime) ++d.clickCount;
    else d.clickCount = 1;
    d.pointerPress = press.get();
    d.rawPointerPress = over;
    d.pointerDrag = GetEventHandler<IDragHandler>(over.get());
    if (GameObject* drag = d.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            world_, dirty_, drag, "OnInitializePotentialDrag",
            [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
    p.down = true;
}

void UISystem::PointerMove(PointerState& p, Vector2 pos) {
    PointerEventData& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    if (!p.touch || p.down) UpdateHover(p, hit.gameObject);
    if (!p.down) return;
    if (!d.pointerDrag) return;
    if (!d.dragging && (!d.useDragThreshold || Vector2::Distance(pos, d.pressPosition) >= dragThreshold_)) {
        Ref<GameObject> drag = d.pointerDrag;
        Execute<IBeginDragHandler>(world_, dirty_, drag.get(), "OnBeginDrag",
                                   [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
        d.dragging = true;
        // A drag that another object takes ends the press without a click.
        if (GameObject* press = d.pointerPress.get(); press && press != drag.get()) {
            Execute<IPointerUpHandler>(world_, dirty_, press, "OnPointerUp",
                                       [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress.Reset();
            d.rawPointerPress.Reset();
        }
    }
    if (d.dragging)
        if (GameObject* dr = d.pointerDrag.get())
            Execute<IDragHandler>(world_, dirty_, dr, "OnDrag", [&](IDragHandler* h) { h->OnDrag(d); });
}

void UISystem::PointerUp(PointerState& p, Vector2 pos, PointerButton button) {
    PointerEventData& d = p.data;
    d.button = button;
    if (pos != d.position) PointerMove(p, pos);
    d.delta = {};
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    Ref<GameObject> over(hit.gameObject);
    Ref<GameObject> clickHandler(GetEventHandler<IPointerClickHandler>(over.get()));
    if (Ref<GameObject> press = d.pointerPress) {
        Execute<IPointerUpHandler>(world_, dirty_, press.get(), "OnPointerUp",
                                   [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
        if (d.eligibleForClick && press && press.get() == clickHandler.get())
            Execute<IPointerClickHandler>(world_, dirty_, press.get(), "OnPointerClick",
                                          [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
    }
    if (d.dragging && d.pointerDrag) {
        if (GameObject* target = GetEventHandler<IDropHandler>(over.get()))
            Execute<IDropHandler>(world_, dirty_, target, "OnDrop", [&](IDropHandler* h) { h->OnDrop(d); });
        if (GameObject* drag = d.pointerDrag.get())
            Execute<IEndDragHandler>(world_, dirty_, drag, "OnEndDrag",
                                     [&](IEndDragHandler* h) { h->OnEndDrag(d); });
    }
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    d.dragging = false;
    d.eligibleForClick = false;
    p.down = false;
    if (p.touch) UpdateHover(p, nullptr);
}

void UISystem::PointerScroll(PointerState& p, Vector2 pos, Vector2 delta) {
    PointerEventData& d = p.data;
    if (pos != d.position) PointerMove(p, pos);
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    d.scrollDelta = delta;
    if (GameObject* target = GetEventHandler<IScrollHandler>(hit.gameObject))
        Execute<IScrollHandler>(world_, dirty_, target, "OnScroll",
                                [&](IScrollHandler* h) { h->OnScroll(d); });
    d.scrollDelta = {};
}

// ---------------------------------------------------------------- focus and navigation

void UISystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    selected_ = go;
    if (old)
        Execute<IDeselectHandler>(world_, dirty_, old, "OnDeselect",
                                  [&](IDeselectHandler* h) { h->OnDeselect(); });
    if (go && selected_.get() == go)
        Execute<ISelectHandler>(world_, dirty_, go, "OnSelect", [&](ISelectHandler* h) { h->OnSelect(); });
}

void UISystem::ScrollIntoView(GameObject* go) {
    for (GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
        for (auto* sr : g->GetComponents<ScrollRect>())
            if (sr->isActiveAndEnabled()) sr->ScrollTo(go);
}

Selectable* UISystem::FindSelectable(Selectable* from, MoveDirection dir) {
    if (!from || dir == MoveDirection::None) return nullptr;
    const Navigation& nav = from->navigation;
    switch (nav.mode) {
        case NavigationMode::None: return nullptr;
        case NavigationMode::Explicit: {
            const Ref<GameObject>* to = dir == MoveDirection::Up     ? &nav.selectOnUp
                                        : dir == MoveDirection::Down ? &nav.selectOnDown
                                        : dir == MoveDirection::Left ? &nav.selectOnLeft
                                                                     : &nav.selectOnRight;
            Selectable* s = SelectableOn(to->get());
            return Usable(s) ? s : nullptr;
        }
        case NavigationMode::Horizontal:
            if (dir == MoveDirection::Up || dir == MoveDirection::Down) return nullptr;
            break;
        case NavigationMode::Vertical:
            if (dir == MoveDirection::Left || dir == MoveDirection::Right) return nullptr;
            break;
        case NavigationMode::Automatic: break;
    }
    Vector2 d = DirectionVector(dir);
    GameObject* fromGo = from->gameObject();
    Affine2 m = fromGo->transform()->WorldMatrix();
    Rect r = UIRectOf(fromGo);
    Rect box = CanvasBounds(m, r);
    // From the middle of the edge that faces the direction.
    Vector2 edge = box.center() + Vector2{d.x * box.width * 0.5f, d.y * box.height * 0.5f};
    Canvas* root = CanvasOf(fromGo);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : selectables_) {
        if (s == from || !Usable(s) || s->gameObject()->destroyPending()) continue;
        if (CanvasOf(s->gameObject()) != root) continue;
        const GameObject* g = s->gameObject();
        Rect sr = CanvasBounds(g->transform()->WorldMatrix(), UIRectOf(g));
        Vector2 v = sr.center() - edge;
        float dot = Vector2::Dot(d, v);
        if (dot <= 0) continue;
        float score = dot / std::max(1e-3f, v.sqrMagnitude());
        if (!best || score > bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

void UISystem::SelectFirstIfNone() {
    Canvas* newest = nullptr;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && Usable(SelectableOn(c->firstSelected.get())) &&
            (!newest || c->sortingOrder > newest->sortingOrder ||
             (c->sortingOrder == newest->sortingOrder && c->enableSerial() > newest->enableSerial())))
            newest = c;
    if (!newest) return;
    SetSelectedGameObject(newest->firstSelected.get());
    focusVisible_ = true;
    ScrollIntoView(newest->firstSelected.get());
}

void UISystem::Navigate(MoveDirection dir) {
    if (dir == MoveDirection::None) return;
    Selectable* cur = SelectableOn(selected_.get());
    if (!cur || !cur->isActiveAndEnabled()) {
        SelectFirstIfNone();
        return;
    }
    if (!focusVisible_) {
        // The first move after using the pointer only shows where the focus is.
        focusVisible_ = true;
        return;
    }
    Ref<Selectable> keep(cur);
    bool used = false;
    world_.SafeCall(cur, "OnMove", [&] { used = cur->HandleMove(dir); });
    dirty_ = true;
    if (used || !keep) return;
    AxisEventData ev;
    ev.moveDir = dir;
    ev.moveVector = DirectionVector(dir);
    Execute<IMoveHandler>(world_, dirty_, cur->gameObject(), "OnMove",
                          [&](IMoveHandler* h) { h->OnMove(ev); });
    if (ev.used || !keep) return;
    if (Selectable* next = FindSelectable(cur, dir)) {
        SetSelectedGameObject(next->gameObject());
        ScrollIntoView(next->gameObject());
    }
}

void UISystem::Submit() {
    GameObject* go = selected_.get();
    if (!go || !go->activeInHierarchy()) return;
    focusVisible_ = true;
    Execute<ISubmitHandler>(world_, dirty_, go, "OnSubmit", [&](ISubmitHandler* h) { h->OnSubmit(); });
}

void UISystem::Cancel() {
    if (GameObject* go = selected_.get(); go && go->activeInHierarchy())
        if (Execute<ICancelHandler>(world_, dirty_, go, "OnCancel",
                                    [&](ICancelHandler* h) { h->OnCancel(); }))
            return;
    // The back button of the topmost screen that has one.
    std::vector<Canvas*> order;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->enableSerial() > b->enableSerial();
    });
    for (Canvas* c : order) {
        Button* back = nullptr;
        if (GameObject* named = c->backButton.get(); named && named->activeInHierarchy())
            back = named->GetComponent<Button>();
        if (!back)
            for (BackButton* marker : c->gameObject()->GetComponentsInChildren<BackButton>())
                if (marker->isActiveAndEnabled())
                    if (Button* b = marker->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
                        back = b;
                        break;
                    }
        if (!back || !back->isActiveAndEnabled() || !back->IsInteractable()) continue;
        Ref<Button> keep(back);
        back->FlashPressed();
        world_.SafeCall(back, "onClick", [&] { back->Press(); });
        dirty_ = true;
        return;
    }
}

void UISystem::ReadNavigationInput() {
    auto anyPad = [](SDL_GameControllerButton b, bool (*fn)(int, SDL_GameControllerButton)) {
        for (int i = 0; i < RawInput::kMaxPads; ++i)
            if (RawInput::padConnected(i) && fn(i, b)) return true;
        return false;
    };
    auto stick = [] {
        for (int i = 0; i < RawInput::kMaxPads; ++i) {
            if (!RawInput::padConnected(i)) continue;
            float x = RawInput::GetPadAxis(i, SDL_CONTROLLER_AXIS_LEFTX);
            float y = RawInput::GetPadAxis(i, SDL_CONTROLLER_AXIS_LEFTY);
            if (std::max(std::fabs(x), std::fabs(y)) < kStickThreshold) continue;
            if (std::fabs(x) >= std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
            return y > 0 ? MoveDirection::Down : MoveDirection::Up;  // the pad's y points down
        }
        return MoveDirection::None;
    };
    struct Binding {
        MoveDirection dir;
        SDL_Scancode key;
        SDL_GameControllerButton pad;
    };
    static const Binding kBindings[] = {
        {MoveDirection::Up, SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {MoveDirection::Down, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {MoveDirection::Left, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {MoveDirection::Right, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    MoveDirection stickNow = stick();
    MoveDirection fresh = MoveDirection::None;
    for (const Binding& b : kBindings)
        if (RawInput::GetKeyDown(b.key) || anyPad(b.pad, RawInput::GetPadButtonDown)) fresh = b.dir;
    if (fresh == MoveDirection::None && stickNow != MoveDirection::None && stickNow != lastStick_)
        fresh = stickNow;
    lastStick_ = stickNow;
    auto held = [&](MoveDirection dir) {
        for (const Binding& b : kBindings)
            if (b.dir == dir && (RawInput::GetKey(b.key) || anyPad(b.pad, RawInput::GetPadButton)))
                return true;
        return stickNow == dir;
    };
    const float now = Time::unscaledTime();
    if (fresh != MoveDirection::None) {
        heldDir_ = fresh;
        nextRepeat_ = now + repeatDelay;
        Navigate(fresh);
    } else if (heldDir_ != MoveDirection::None && held(heldDir_)) {
        if (now >= nextRepeat_) {
            nextRepeat_ = now + repeatInterval;
            Navigate(heldDir_);
        }
    } else {
        heldDir_ = MoveDirection::None;
    }
    if (RawInput::GetKeyDown(SDL_SCANCODE_RETURN) || RawInput::GetKeyDown(SDL_SCANCODE_KP_ENTER) ||
        RawInput::GetKeyDown(SDL_SCANCODE_SPACE) ||
        anyPad(SDL_CONTROLLER_BUTTON_A, RawInput::GetPadButtonDown))
        Submit();
    if (RawInput::GetKeyDown(SDL_SCANCODE_ESCAPE) ||
        anyPad(SDL_CONTROLLER_BUTTON_B, RawInput::GetPadButtonDown))
        Cancel();
}

// ---------------------------------------------------------------- drawing

namespace {

void DrawFocusFrame(UIDrawContext& ctx, float pulse, bool behind) {
    Rect r = ctx.rect;
    float pad = 5;
    Rect f{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
    ui_draw::NeonStyle s;
    if (behind) {
        s.glow = Color{1.0f, 0.3f, 0.85f, 0.55f + 0.3f * pulse};
        s.glowRadius = 16;
        s.border = Color{1.0f, 0.3f, 0.85f, 0.0f};
        s.borderWidth = 0;
    } else {
        s.border = Color{1.0f, 0.55f + 0.2f * pulse, 0.95f, 1};
        s.borderWidth = 2.5f;
    }
    std::vector<render::Shape> shapes{ui_draw::NeonShape(ui_draw::RoundedRect(f, 12), s)};
    if (!behind) {
        // Corner ticks, the look of a targeting reticle.
        float l = std::min({14.f, f.width * 0.3f, f.height * 0.3f});
        Color tick{0.4f, 1.0f, 1.0f, 1};
        const Vector2 corners[4] = {
            {f.xMin(), f.yMin()}, {f.xMax(), f.yMin()}, {f.xMax(), f.yMax()}, {f.xMin(), f.yMax()}};
        const Vector2 dirs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            render::Shape line;
            line.kind = render::ShapeKind::Line;
            Vector2 c = corners[i] + Vector2{-dirs[i].x * 4, -dirs[i].y * 4};
            line.points = {{c.x + dirs[i].x * l, c.y}, {c.x, c.y}, {c.x, c.y + dirs[i].y * l}};
            line.width = 3;
            line.fill = tick;
            line.join = render::LineJoin::Miter;
            line.glow = render::Glow{tick.WithAlpha(0.6f), 6, 1};
            shapes.push_back(line);
        }
    }
    render::Mesh mesh = render::BuildSpriteMesh(shapes);
    ui_draw::DrawMesh(ctx, mesh, {1, 1, 1, ctx.alpha});
}

SDL_Rect ToScreenClip(const Rect& r) {
    float top = kCanvasHeight - r.yMax();
    int x0 = static_cast<int>(std::floor(r.xMin())), y0 = static_cast<int>(std::floor(top));
    int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(top + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void UISystem::Draw(RenderContext& rc) {
    Rebuild();
    SDL_Renderer* renderer = rc.painter.Renderer();
    int currentClip = -1;
    const float now = Time::unscaledTime();
    const float pulse = 0.5f + 0.5f * std::sin(now * 5.0f);
    const render::Affine2& view = rc.canvasView.toScreen;
    GameObject* focused = focusVisible_ ? selected_.get() : nullptr;
    for (const Element& e : elements_) {
        if (e.clip != currentClip) {
            currentClip = e.clip;
            if (currentClip < 0) {
                SDL_RenderSetClipRect(renderer, nullptr);
            } else {
                SDL_Rect cr = ToScreenClip(clips_[currentClip]);
                SDL_RenderSetClipRect(renderer, &cr);
            }
        }
        for (uint32_t k = 0; k < e.selectableCount; ++k)
            elementSelectables_[e.firstSelectable + k]->RefreshTransition();
        bool focus = focused && e.go == focused;
        if (e.visualCount == 0 && !focus) continue;
        UIDrawContext ctx{rc.painter, rc.text, rc.sprites, e.world, view * e.world, e.rect, e.alpha, now};
        if (focus) DrawFocusFrame(ctx, pulse, true);
        for (uint32_t k = 0; k < e.visualCount; ++k) {
            try {
                visuals_[e.firstVisual + k]->DrawUI(ctx);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Exception while drawing '") + e.go->name() + "': " + ex.what());
            }
        }
        if (focus) DrawFocusFrame(ctx, pulse, false);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace eng
