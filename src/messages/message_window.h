#pragma once
// A message window of the feed or of the pick-up lines: it rises from its anchor while its
// text types out, then the text fades and the window goes.
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

// Lets the feeds find the label inside a window template.
class C_MessageWindowGetText : public eng::Component {
    PURRO_COMPONENT(C_MessageWindowGetText)
public:
    eng::Ref<eng::GameObject> m_TextObj;
    eng::Ref<eng::RichText> m_Text;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_TextObj);
        PURRO_FIELD(m_Text);
    }
};

struct MessageWindowTimings {
    float rise = 100;
    float moveSeconds = 3;
    float talkSeconds = 0.3f;
    float fadeSeconds = 1;
    bool linearTalk = true;
    // Once typed, the text stays whole this long, plus so much a character, before it fades.
    float holdSeconds = 0;
    float holdPerCharacter = 0;
};

// Places one window under `anchor` with `text` and starts its rise (none when `rise` is 0),
// typing and fade; the window destroys itself at the end. Null (and a log line) when the template cannot make
// one.
eng::GameObject* ShowMessageWindow(const char* who, const eng::PrefabRef& windowTemplate, eng::Vector3 at,
                                   eng::GameObject* anchor, const std::string& text,
                                   const MessageWindowTimings& timings);
