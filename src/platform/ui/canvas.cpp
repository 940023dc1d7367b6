#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/ui/ui_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Canvas)
PURRO_REGISTER_COMPONENT(CanvasGroup)
PURRO_REGISTER_COMPONENT(RectMask2D)
PURRO_REGISTER_COMPONENT(BackButton)

namespace {
uint64_t g_enableSerial = 0;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        for (auto* c : g->GetComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        for (auto* c : g->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    return root;
}

void Canvas::PlaceOnScreen() {
    if (!isRootCanvas() || gameObject()->isTemplate()) return;
    Transform* t = transform();
    Vector3 p = t->position();
    if (p.x != kCanvasWidth * 0.5f || p.y != kCanvasHeight * 0.5f) t->SetPosition({kCanvasWidth * 0.5f, kCanvasHeight * 0.5f, p.z});
    if (t->rotationZ() != 0) t->SetRotationZ(0);
    Vector3 s = t->lossyScale(), ls = t->localScale();
    if (s.x != 1 || s.y != 1) {
        auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        t->SetLocalScale({div(ls.x, s.x), div(ls.y, s.y), ls.z});
    }
}

void Canvas::Awake() { PlaceOnScreen(); }

void Canvas::OnEnable() {
    enableSerial_ = ++g_enableSerial;
    PlaceOnScreen();
    if (auto* ui = UISystem::Current()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = UISystem::Current()) ui->RemoveCanvas(this);
}

Canvas* CanvasOf(const GameObject* go) {
    Canvas* found = nullptr;
    for (const GameObject* g = go; g; g = g->parent())
        for (auto* c : g->GetComponents<Canvas>())
            if (c->enabled()) found = c;
    return found;
}

}  // namespace eng
