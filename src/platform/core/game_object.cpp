/*
 * Implements the object tree, the component calls that pass through to the World, and the
 * placement arithmetic. A parent owns its children and a scene owns its roots, so re-parenting
 * moves the owning pointer from one list to another. World placement is not stored: each query
 * walks up the parents and combines their local values. Setters for activity, layer and enabled
 * state write the new value first and then tell the current World, if there is one, except for
 * templates. Cloning takes two passes, CloneTree to copy and fill the table, then RemapTree to
 * redirect references.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/type_info.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace eng {

const TypeInfo& Transform::Type() const { return StaticType(); }

// ---------------- GameObject ----------------

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetTag(std::string t) { tag_ = std::move(t); }

void GameObject::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    if (auto* w = World::CurrentOrNull(); w && !isTemplate_) w->NotifyLayerChanged(this);
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag changes, because the World is handed the old hierarchy state along
    // with the object.
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    if (auto* w = World::CurrentOrNull(); w && !isTemplate_) {
        w->NotifyActiveChanged(this, was);
    } else {
        // With no World to tell, or on a template, the flags are recomputed here. A root takes its
        // scene's loaded state in place of a parent's; without a scene it is inactive.
        RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : (scene() && scene()->isLoaded()));
    }
}

// Children keep their own activeSelf_, so one that was switched off by itself stays off when its
// parent is switched on again.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_ && !isTemplate_;
    for (auto& c : children_) c->RefreshActiveInHierarchy(activeInHierarchy_);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    // The first match in order of addition wins. Components waiting for destruction are passed
    // over, and a type without isInstance matches nothing.
    for (auto& c : components_)
        if (!c->destroyPending_ && type.isInstance && type.isInstance(c.get())) return c.get();
    return nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) { return AttachComponent(type.create()); }

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before the World hears of the component. On an inactive object no
    // notice is sent from here.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (!isTemplate_ && activeInHierarchy_)
        if (auto* w = World::CurrentOrNull()) w->NotifyComponentAdded(raw);
    return raw;
}

// The copy comes back with no parent and no scene, inactive in the hierarchy, and the World is not
// told. Objects and components waiting for destruction are left out, so the table has no entry for
// them.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject* src, RemapTable& table, bool asTemplate) {
    auto dst = std::make_unique<GameObject>(src->name_);
    dst->isTemplate_ = asTemplate;
    dst->tag_ = src->tag_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    Transform* st = src->transform_;
    Transform* dt = dst->transform_;
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalEulerAngles(st->localEulerAngles());
    dt->SetLocalScale(st->localScale());
    table[src] = dst.get();
    table[st] = dt;
    for (auto& c : src->components_) {
        // The constructor already gave the copy a Transform, filled in above; copying it here too
        // would add a second one.
        if (c.get() == st || c->destroyPending_) continue;
        const TypeInfo& type = c->Type();
        std::unique_ptr<Component> copy = type.create();
        type.copyFields(c.get(), copy.get());
        copy->enabled_ = c->enabled_;
        copy->gameObject_ = dst.get();
        table[c.get()] = copy.get();
        dst->components_.push_back(std::move(copy));
    }
    for (auto& ch : src->children_) {
        if (ch->destroyPending_) continue;
        auto cc = CloneTree(ch.get(), table, asTemplate);
        // Linked directly rather than through SetParent: the copied placement is already relative
        // to the parent and must not be recalculated.
        cc->parent_ = dst.get();
        dst->children_.push_back(std::move(cc));
    }
    return dst;
}

void GameObject::RemapTree(GameObject* root, const RemapTable& table) {
    // Needs the finished table, since a component may refer to an object that was cloned after it.
    root->ForEachInTree([&](GameObject* g) {
        for (auto& c : g->components_) c->Type().remap(c.get(), table);
    });
}

// ---------------- Component ----------------

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
    // Stays false until the component has been awakened, even if it is enabled on an active
    // object.
    return enabled_ && awakened_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (auto* w = World::CurrentOrNull(); w && !gameObject_->isTemplate()) w->NotifyEnabledChanged(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    // Only the object's activity counts here, so a disabled component on an active object can
    // still start a routine. A refusal returns a default id.
    if (!gameObject_->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + gameObject_->name() +
                   "' is inactive");
        return {};
    }
    return World::Current().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    if (auto* w = World::CurrentOrNull()) w->StopRoutine(id);
}

void Component::StopAllCoroutines() {
    if (auto* w = World::CurrentOrNull()) w->StopRoutines(this);
}

void Component::Invoke(std::function<void()> fn, float delay) {
    World::Current().AddInvoke(this, std::move(fn), delay);
}

void Component::Invoke(const std::string& method, float delay) {
    const MethodFn* m = Type().FindMethod(method);
    if (!m) {
        Log::Error("Trying to Invoke method: " + Type().name + "." + method + " couldn't be called.");
        return;
    }
    // The method is looked up now, not when the delay ends, so an unknown name is logged at once.
    // The call is filed under this component, which is what CancelInvoke and IsInvoking ask by.
    MethodFn fn = *m;
    Component* self = this;
    World::Current().AddInvoke(
        this, [fn, self] { fn(self, MethodArg{}); }, delay);
}

void Component::CancelInvoke() {
    if (auto* w = World::CurrentOrNull()) w->CancelInvokes(this);
}

bool Component::IsInvoking() const {
    auto* w = World::CurrentOrNull();
    return w && w->HasInvokes(this);
}

// ---------------- Transform ----------------

Affine2 Transform::LocalMatrix() const {
    // Placement is flat: only the z angle and the x and y parts of position and scale enter the
    // matrix.
    return Affine2::TRS({localPosition_.x, localPosition_.y}, localEuler_.z, {localScale_.x, localScale_.y});
}

Affine2 Transform::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Each parent is multiplied on the left, so a point passes through the nearest object first. A
    // child at x 3 under an unrotated parent at x 10 with scale 2 lands at 10 + 2 * 3 = 16.
    for (GameObject* p = gameObject()->parent(); p; p = p->parent()) m = p->transform()->LocalMatrix() * m;
    return m;
}

Vector3 Transform::position() const {
    Vector2 p = WorldMatrix().Apply({0, 0});
    // Depth is a plain sum up the chain, untouched by scale: 2 under a parent at 5 gives 7.
    float z = localPosition_.z;
    for (GameObject* g = gameObject()->parent(); g; g = g->parent()) z += g->transform()->localPosition_.z;
    return {p.x, p.y, z};
}

void Transform::SetPosition(Vector3 p) {
    GameObject* parentObj = gameObject()->parent();
    if (!parentObj) {
        localPosition_ = p;
        return;
    }
    Transform* pt = parentObj->transform();
    // Undoes the parent's placement: under a parent at x 10 with scale 2, world x 20 becomes local
    // (20 - 10) / 2 = 5.
    Vector2 local = pt->WorldMatrix().Inverse().Apply({p.x, p.y});
    localPosition_ = {local.x, local.y, p.z - pt->position().z};
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = localEuler_;
    for (GameObject* g = gameObject()->parent(); g; g = g->parent()) e += g->transform()->localEuler_;
    // fmod keeps the sign, so negative results are lifted by a full turn: 350 + 20 gives 10, and
    // -90 gives 270.
    auto wrap = [](float a) {
        a = std::fmod(a, 360.f);
        return a < 0 ? a + 360.f : a;
    };
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

void Transform::SetEulerAngles(Vector3 e) {
    Vector3 parentE{};
    for (GameObject* g = gameObject()->parent(); g; g = g->parent()) parentE += g->transform()->localEuler_;
    // The stored difference is not wrapped: asking for 10 under a parent at 350 stores -340, which
    // eulerAngles reads back as 10.
    localEuler_ = e - parentE;
}

void Transform::SetRotationZ(float z) {
    Vector3 e = eulerAngles();
    e.z = z;
    SetEulerAngles(e);
}

// Multiplies axis by axis and ignores rotation, so a parent's x scale applies to the child's x
// even when the child is turned.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (GameObject* g = gameObject()->parent(); g; g = g->parent()) {
        Vector3 ps = g->transform()->localScale_;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Vector2 Transform::right() const {
    float r = eulerAngles().z * kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    GameObject* g = gameObject();
    while (g->parent()) g = g->parent();
    return g->transform();
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[index]->transform();
}

// Each part of the path names a direct child, and the first child of that name is taken with no
// return to later namesakes. "Body/Arm" looks for Body here, then Arm under it. An empty path
// gives this Transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (auto& ch : cur->gameObject()->children())
            if (ch->name() == part) {
                next = ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    GameObject* g = gameObject();
    if (GameObject* p = g->parent()) {
        auto& ch = p->children();
        for (size_t i = 0; i < ch.size(); ++i)
            if (ch[i].get() == g) return static_cast<int>(i);
    } else if (Scene* s = g->scene_) {
        auto& r = s->roots();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].get() == g) return static_cast<int>(i);
    }
    // Also the answer for an object that is in neither a parent's list nor a scene's.
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* g = gameObject();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (GameObject* p = g->parent()) list = &p->children_;
    else if (g->scene_) list = &g->scene_->roots_;
    if (!list) return;
    int from = GetSiblingIndex();
    // The index means the place after removal, so size - 1 is the end. Moving A to 1 in A, B, C
    // leaves B, C and then gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    auto item = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(item));
}

// Relies on the clamp in SetSiblingIndex to bring the huge index down to the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* g = gameObject();
    // IsChildOf starts at the object itself, so this also refuses making an object its own parent.
    // Either case would close a loop that the walks up the parents never leave.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot make '" + g->name() + "' a child of its own descendant");
        return;
    }
    // World values are read before the move because they depend on the old parents.
    Vector3 wp = position();
    Vector3 we = eulerAngles();
    Vector3 ws = lossyScale();
    bool was = g->activeInHierarchy();
    g->SetParentInternal(newParent ? newParent->gameObject() : nullptr);
    if (worldPositionStays) {
        SetPosition(wp);
        SetEulerAngles(we);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3{1, 1, 1};
        // Turns world scale into local: 6 under a parent scale of 2 gives 3. A parent scale near
        // zero cannot be divided out, so the world value is kept as it is.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    if (auto* w = World::CurrentOrNull(); w && !g->isTemplate()) w->NotifyActiveChanged(g, was);
}

void GameObject::SetParentInternal(GameObject* newParent) {
    if (newParent == parent_) return;
    // Must be read while the old parent is still linked: an object detached from its parent
    // becomes a root of this same scene.
    Scene* sc = scene();
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                // Ownership moves to self before the erase; otherwise erasing the entry would
                // destroy this object in the middle of its own method.
                self = std::move(*it);
                list.erase(it);
                return;
            }
    };
    if (parent_) take(parent_->children_);
    else if (scene_) take(scene_->roots_);
    if (!self) return;  // not owned by anything we know; leave it alone
    parent_ = newParent;
    if (newParent) {
        scene_ = nullptr;
        isTemplate_ = newParent->isTemplate_;
        newParent->children_.push_back(std::move(self));
    } else {
        scene_ = sc;
        if (sc) sc->roots_.push_back(std::move(self));
        else self.release();  // cannot happen for objects in a world; avoid a double free
    }
}

}  // namespace eng
