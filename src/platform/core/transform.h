#pragma once
// Placement of an object relative to its parent. Rotation is Euler angles in degrees;
// 2D code uses z only. World placement composes the parents' position, z rotation and scale.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class Transform final : public Component {
public:
    const TypeInfo& Type() const override;
    static const TypeInfo& StaticType();
    // Placement is read from the object's own keys, not from component fields.
    template <class V>
    void Fields(V&) {}

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; }
    float localRotationZ() const { return localEuler_.z; }
    void SetLocalRotationZ(float z) { localEuler_.z = z; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 e);
    float rotationZ() const { return eulerAngles().z; }
    void SetRotationZ(float z);
    Vector3 lossyScale() const;

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;
    Vector2 TransformPoint(Vector2 local) const { return WorldMatrix().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }
    // The object's right (+x) direction in the world.
    Vector2 right() const;

    Transform* parent() const;
    // Re-parent; keeps the world placement when worldPositionStays is true.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;  // "A/B" below this transform
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

private:
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace eng
