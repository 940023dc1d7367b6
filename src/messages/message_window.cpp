/*
 * Opens one message window from a template and starts its whole run, so that callers need not
 * close it. The rise works on the window's transform, while typing, hold and fade are chained on
 * the label, and the last callback destroys the window. Rise, easing and reading time are the
 * caller's choice, passed in the timings.
 */
#include "messages/message_window.h"

#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_MessageWindowGetText)

eng::GameObject* ShowMessageWindow(const char* who, const eng::PrefabRef& windowTemplate, eng::Vector3 at,
                                   eng::GameObject* anchor, const std::string& text,
                                   const MessageWindowTimings& timings) {
    eng::GameObject* tpl = windowTemplate.get();
    if (!tpl) {
        eng::Log::Error(std::string(who) + ": no message window template \"" + windowTemplate.path + "\"");
        return nullptr;
    }
    eng::GameObject* window = eng::Instantiate(tpl, at, 0);
    // Every window starts exactly at the anchor.
    window->transform()->SetParent(anchor ? anchor->transform() : nullptr, false);
    // Replaces the position passed as `at`, so the anchor decides the place; local Y then measures
    // the rise from it.
    window->transform()->SetLocalPosition({0, 0, 0});
    auto* getText = window->GetComponent<C_MessageWindowGetText>();
    eng::RichText* label = getText ? getText->m_Text.get() : nullptr;
    if (!label) {
        eng::Log::Error(std::string(who) + ": the window \"" + windowTemplate.path +
                        "\" has no C_MessageWindowGetText with a label");
        eng::Destroy(window);
        return window;
    }
    label->SetText(text);
    if (timings.rise != 0) eng::DOLocalMoveY(window->transform(), timings.rise, timings.moveSeconds);

    // Finishes tweens left on the label first, or they could still change the visible count set
    // next.
    eng::DOComplete(label);
    label->SetVisibleCharacters(0);
    eng::Ref<eng::GameObject> self(window);
    eng::Ref<eng::RichText> labelRef(label);
    const float fade = timings.fadeSeconds;
    const int characters = label->GetCharacterCount();
    // With 1 second, 0.05 a character and 20 characters, the full text stays for 2 seconds.
    const float hold = timings.holdSeconds + timings.holdPerCharacter * static_cast<float>(characters);
    auto typing = eng::DOVisibleCharacters(label, characters, timings.talkSeconds);
    if (timings.linearTalk) typing.SetEase(eng::Ease::Linear);
    // Runs after this function has returned, so it captures by value and tests the Refs, because
    // the window may be gone by then.
    typing.OnComplete([self, labelRef, fade, hold] {
        if (!labelRef) return;
        auto fading = eng::DOFade(labelRef.get(), 0, fade);
        if (hold > 0) fading.SetDelay(hold);
        fading.OnComplete([self] {
            if (self) eng::Destroy(self.get());
        });
    });
    return window;
}
