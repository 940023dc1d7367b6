// The UI system's hit tests: which element is under a point, topmost first.
#include "platform/ui/ui_system.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/raw_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system_shared.h"

namespace eng {

using namespace ui_system;

// Returns an index into visuals_, or -1 for a miss. The clip and the rect are tested before the
// single visuals.
int UISystem::HitVisual(const Element& e, Vector2 p) const {
    if (!e.blocksRaycasts || e.visualCount == 0) return -1;
    if (e.clip >= 0 && !clips_[e.clip].Contains(p)) return -1;
    // An element scaled to nothing, for example by 0 along x, has no inverse to bring the point
    // into its own space.
    if (std::fabs(e.world.a * e.world.d - e.world.b * e.world.c) < 1e-12f) return -1;
    if (!e.rect.Contains(e.world.Inverse().Apply(p))) return -1;
    // Counts the unsigned index down without passing zero: three visuals are tested as 2, 1, 0.
    for (uint32_t k = e.visualCount; k-- > 0;)
        if (visuals_[e.firstVisual + k]->HitsPointer()) return static_cast<int>(e.firstVisual + k);
    return -1;
}

RaycastResult UISystem::HitResult(int element, int visual, Vector2 p) const {
    RaycastResult r;
    r.gameObject = elements_[element].go;
    r.graphic = visualComponents_[visual];
    r.canvas = frameCanvases_[elements_[element].canvas];
    // The place in elements_, so a larger depth lies nearer the top.
    r.depth = element;
    r.sortingOrder = r.canvas->sortingOrder;
    r.screenPosition = p;
    return r;
}

// Later elements lie on top, so the search runs backwards and stops at the first hit. A miss
// resets the caller's result, and hit may be null when only the index matters.
int UISystem::Raycast(Vector2 p, RaycastResult* hit) {
    EnsureBuilt();
    for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
        const int visual = HitVisual(elements_[i], p);
        if (visual < 0) continue;
        if (hit) *hit = HitResult(i, visual, p);
        return i;
    }
    if (hit) *hit = RaycastResult{};
    return -1;
}

// Replaces what results held; the hits come topmost first.
void UISystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    Rebuild();
    const Vector2 p = data.position;
    for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i)
        if (const int visual = HitVisual(elements_[i], p); visual >= 0)
            results.push_back(HitResult(i, visual, p));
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

// The mouse is tested where it is now, a finger at its last processed position. An unknown id,
// such as a lifted finger's, gives false.
bool UISystem::IsPointerOverGameObject(int64_t pointerId) {
    if (pointerId == kMouse) return IsPointerOverUI(PointerScreenPosition());
    for (auto& p : pointers_)
        if (p->id == pointerId) return IsPointerOverUI(p->data.position);
    return false;
}

Vector2 UISystem::PointerScreenPosition() { return ScreenFromReference(RawInput::pointerPosition()); }

}  // namespace eng
