#pragma once
// What a tween can drive besides transforms. Images, sprite renderers and text labels
// implement these; a tween holds its target through the engine object behind it, so a
// destroyed target is never touched.
#include "platform/core/math.h"

namespace eng {

// Anything with a colour whose alpha can fade.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color c) = 0;

    float GetAlpha() const { return GetColor().a; }
    void SetAlpha(float a) { SetColor(GetColor().WithAlpha(a)); }
};
using IAlpha = IColorTarget;

// A text label that can show only the first n characters of its text (typewriter effect).
class IVisibleCharacters {
public:
    virtual ~IVisibleCharacters() = default;
    virtual int GetVisibleCharacters() const = 0;
    virtual void SetVisibleCharacters(int count) = 0;
    // Characters of the whole text (code points, not bytes).
    virtual int GetCharacterCount() const = 0;
};

}  // namespace eng
