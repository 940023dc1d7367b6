#pragma once
// The title's random speech: a line every few seconds somewhere on the screen, typed out,
// faded and gone.
#include <string>
#include <vector>

#include "platform/engine.h"

class C_TitleRandomSpeak : public eng::Component {
    PURRO_COMPONENT(C_TitleRandomSpeak)
public:
    struct C_SpeakMessageObj {
        std::string m_SpeackText;
        template <class V>
        void Fields(V& v) {
            v("m_SpeackText", m_SpeackText);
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

    template <class V>
    void Fields(V& v) {
        v("m_SpeakMessageObj", m_SpeakMessageObj);
        v("m_SpeackCanvas", m_SpeackCanvas);
        v("m_SpeakCountMax", m_SpeakCountMax);
        v("m_SpeackTextNum", m_SpeackTextNum);
        v("m_CreateHeightMax", m_CreateHeightMax);
        v("m_CreateWidthMax", m_CreateWidthMax);
        v("m_SpeakMessageObjList", m_SpeakMessageObjList);
    }

    void Update() override;
    // One line, at a random place between (-5, -5) and the view's top-right corner.
    void RandomSpeak();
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
