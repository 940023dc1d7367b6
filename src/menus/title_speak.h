#pragma once
// The title's random speech: a line every few seconds somewhere on the screen, typed out,
// faded and gone. Lines are placed where they cover none of the keep-clear objects (the logo,
// Purro, the start prompt) and stay whole on the screen.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/graphics/text_mesh.h"

class C_TitleRandomSpeak : public eng::Component {
    PURRO_COMPONENT(C_TitleRandomSpeak)
public:
    struct C_SpeakMessageObj {
        std::string m_SpeackText;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_SpeackText);
        }
    };

    eng::PrefabRef m_SpeakMessageObj;
    eng::Ref<eng::GameObject> m_SpeackCanvas;
    float m_SpeakCountMax = 0;
    float m_SpeackCounter = 0;
    int m_SpeackTextNum = 0;
    float m_CreateHeightMax = 0;
    float m_CreateWidthMax = 0;
    std::vector<C_SpeakMessageObj> m_SpeakMessageObjList;
    // What a line must never cover: UI elements by their rectangles, sprites by their bounds.
    std::vector<eng::Ref<eng::GameObject>> m_KeepClearObjList;
    float m_KeepClearMargin = 0.15f;  // world units around each of them

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_SpeakMessageObj);
        PURRO_FIELD(m_SpeackCanvas);
        PURRO_FIELD(m_SpeakCountMax);
        PURRO_FIELD(m_SpeackTextNum);
        PURRO_FIELD(m_CreateHeightMax);
        PURRO_FIELD(m_CreateWidthMax);
        PURRO_FIELD(m_SpeakMessageObjList);
        PURRO_FIELD(m_KeepClearObjList);
        PURRO_FIELD(m_KeepClearMargin);
    }

    void Update() override;
    // One line, at a random place between (-5, -5) and the view's top-right corner that keeps it
    // on the screen and clear of the keep-clear objects; no line when there is no such place.
    void RandomSpeak();

    struct Box {
        eng::Vector2 min, max;
        bool Overlaps(const Box& o) const {
            return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
        }
    };
    // The world boxes of the keep-clear objects, each grown by the margin.
    std::vector<Box> KeepClearBoxes() const;
    // The box a line of this text takes at its position (centred, as the template aligns it).
    static Box LineBox(const eng::TextMesh& text, eng::Vector2 at);
    // A place for a line of the given half size, or nothing.
    bool ChoosePlace(eng::Vector2 half, const std::vector<Box>& keepClear, eng::Vector2& out) const;
};

// One speech line: typed out over 3 s, faded over 1 s, then gone.
class C_TitleSpeakMessage : public eng::Component {
    PURRO_COMPONENT(C_TitleSpeakMessage)
public:
    static constexpr float kTalkSeconds = 3;
    static constexpr float kFadeSeconds = 1;
    template <class V>
    void Fields(V&) {}
    void Start() override;
};
