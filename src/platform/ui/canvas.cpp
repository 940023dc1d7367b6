/*
 * Centres root canvases on the reference screen and lists enabled canvases with the current UI
 * system, if there is one. Nesting is found by walking up the parents for enabled Canvas
 * components, so disabling an outer canvas can make an inner one a root. OnEnable takes a new
 * serial and places the canvas before handing it over.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/ui_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Canvas)
PURRO_REGISTER_COMPONENT(CanvasGroup)
PURRO_REGISTER_COMPONENT(RectMask2D)
PURRO_REGISTER_COMPONENT(BackButton)

namespace {
uint64_t g_enableSerial = 0;

// The enabled canvas on an object, if any (no allocation: this runs for every element).
Canvas* EnabledCanvas(const GameObject* g) {
    for (auto& c : g->components())
        if (&c->Type() == &Canvas::StaticType() && c->enabled()) return static_cast<Canvas*>(c.get());
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (EnabledCanvas(g)) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // No early exit: the last match on the way up is the topmost canvas.
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (Canvas* c = EnabledCanvas(g)) root = c;
    return root;
}

void Canvas::PlaceOnScreen() {
    if (!isRootCanvas() || gameObject()->isTemplate()) return;
    Transform* t = transform();
    Vector3 p = t->position();
    if (p.x != kCanvasWidth * 0.5f || p.y != kCanvasHeight * 0.5f)
        t->SetPosition({kCanvasWidth * 0.5f, kCanvasHeight * 0.5f, p.z});
    if (t->rotationZ() != 0) t->SetRotationZ(0);
    Vector3 s = t->lossyScale(), ls = t->localScale();
    if (s.x != 1 || s.y != 1) {
        // Dividing local by world scale cancels the parents: local 1 under a parent of 2 has world
        // scale 2 and becomes 0.5. A world scale near zero leaves the local value alone.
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
    // Starts at the object itself, so a root canvas is its own answer.
    for (const GameObject* g = go; g; g = g->parent())
        if (Canvas* c = EnabledCanvas(g)) found = c;
    return found;
}

}  // namespace eng
