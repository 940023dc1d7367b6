#pragma once
// The main-system object: start-up display settings, template and sprite look-ups, geometry helpers.
#include <string>

#include "platform/engine.h"

namespace TovrelEditer {

class C_MainSystemM : public eng::Component {
    PURRO_COMPONENT(C_MainSystemM)
public:
    static inline eng::Ref<C_MainSystemM> Instance;
    eng::Ref<eng::GameObject> m_MainCamera;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MainCamera);
    }

    void Awake() override;

    // The object template at "Prefab/" + name, or null.
    eng::GameObject* GetPrefab(const std::string& s_PrefabName) const;
    // The sprite named spriteName in the sprite file fileName, or an empty reference.
    eng::SpriteRef GetSprite(const std::string& fileName, const std::string& spriteName) const;
    // The pointer in world coordinates of the main camera.
    eng::Vector2 GetMousePos() const;

    static float Get2VecDegree(eng::Vector2 p1, eng::Vector2 p2);
    static eng::Vector2 RotVecDegree(float s_Degree, float s_speed);
    static eng::Vector2 SetVelocity(float direction, float speed);
    static bool ObjectHit_Cir_Cir(float s_1x, float s_1y, float s_1size, float s_2x, float s_2y,
                                  float s_2size);
    static void ObjectChildDelete(eng::GameObject* obj);

    eng::GameObject* GetMainCamera() const { return m_MainCamera.get(); }
    void SetMainCamera(eng::GameObject* cam) { m_MainCamera = cam; }
    void StartUpSeting();
};

}  // namespace TovrelEditer
