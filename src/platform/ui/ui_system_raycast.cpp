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

}  // namespace eng
