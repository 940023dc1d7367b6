/*
 * Keeps one main-system object across scene loads and applies the display settings as it wakes.
 * The look-ups build a path from the names they are given, and the pointer conversion relies on
 * the main camera. The geometry helpers are static and use no state; their angles are in degrees,
 * measured from the x axis toward the y axis.
 */
#include "base/main_system.h"

#include <cmath>

#include "platform/graphics/camera.h"
#include "platform/app/screen.h"

namespace TovrelEditer {

PURRO_REGISTER_COMPONENT_AS(C_MainSystemM, "TovrelEditer::C_MainSystemM")

void C_MainSystemM::Awake() {
    if (Instance && Instance.get() != this) {
        eng::Destroy(gameObject());
    } else {
        Instance = this;
    }
    transform()->SetParent(nullptr);
    eng::DontDestroyOnLoad(gameObject());
    StartUpSeting();
}

eng::GameObject* C_MainSystemM::GetPrefab(const std::string& s_PrefabName) const {
    auto t = eng::Resources::LoadTemplate("Prefab/" + s_PrefabName);
    return t ? t->root() : nullptr;
}

eng::SpriteRef C_MainSystemM::GetSprite(const std::string& fileName, const std::string& spriteName) const {
    eng::SpriteRef ref;
    std::string path = fileName + ":" + spriteName;
    // An empty answer from the checker means that the path is good; with any other answer the
    // reference stays empty.
    if (eng::ResourceCheckers::Run(eng::SpriteRef::kKind, path).empty()) ref.path = path;
    return ref;
}

eng::Vector2 C_MainSystemM::GetMousePos() const {
    eng::Vector2 screen = eng::RawInput::pointerPosition();
    const eng::Camera* cam = eng::Camera::main();
    // With no main camera the result stays in screen coordinates.
    if (!cam) return screen;
    eng::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y};
}

// The direction from p1 to p2, from -180 to 180: (0, 0) to (0, 2) gives 90, and equal points give
// 0.
float C_MainSystemM::Get2VecDegree(eng::Vector2 p1, eng::Vector2 p2) {
    return std::atan2(p2.y - p1.y, p2.x - p1.x) * eng::kRad2Deg;
}

// Turns an angle and a length into a vector: 90 degrees at speed 3 gives about (0, 3).
eng::Vector2 C_MainSystemM::RotVecDegree(float s_Degree, float s_speed) {
    float a = s_Degree * eng::kDeg2Rad;
    return {std::cos(a) * s_speed, std::sin(a) * s_speed};
}

eng::Vector2 C_MainSystemM::SetVelocity(float direction, float speed) {
    return RotVecDegree(direction, speed);
}

bool C_MainSystemM::ObjectHit_Cir_Cir(float s_1x, float s_1y, float s_1size, float s_2x, float s_2y,
                                      float s_2size) {
    // The sizes are radii. Comparing squares avoids a square root, and touching counts as a hit:
    // centres 5 apart with radii 2 and 3 give 25 <= 25.
    float dx = s_2x - s_1x, dy = s_2y - s_1y, r = s_1size + s_2size;
    return dx * dx + dy * dy <= r * r;
}

void C_MainSystemM::ObjectChildDelete(eng::GameObject* obj) {
    if (!obj) return;
    for (auto& child : obj->children()) eng::Destroy(child.get());
}

void C_MainSystemM::StartUpSeting() {
    int h = eng::Screen::height(), w = eng::Screen::width();
    // Only ever scales down, to a height of 1024 with the proportions kept: 1536 by 2048 gives
    // 0.5, so 768 by 1024. A height of 0 keeps the scale at 1 and avoids the division.
    float scale = h > 0 ? std::min(1024.f / static_cast<float>(h), 1.f) : 1.f;
    eng::Screen::SetResolution(static_cast<int>(scale * static_cast<float>(w)),
                               static_cast<int>(scale * static_cast<float>(h)), true, 15);
    eng::App::SetTargetFrameRate(60);
}

}  // namespace TovrelEditer
