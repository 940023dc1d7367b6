#include "menus/title_speak.h"

#include "platform/graphics/camera.h"
#include "platform/graphics/text_mesh.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_TitleRandomSpeak)
PURRO_REGISTER_COMPONENT(C_TitleSpeakMessage)

void C_TitleRandomSpeak::Update() {
    if (m_SpeackCounter < 0) {
        RandomSpeak();
        m_SpeackCounter = m_SpeakCountMax;
    }
    m_SpeackCounter -= eng::Time::deltaTime();
}

void C_TitleRandomSpeak::RandomSpeak() {
    eng::GameObject* tpl = m_SpeakMessageObj.get();
    if (!tpl) {
        eng::Log::Error("C_TitleRandomSpeak: no speech line template \"" + m_SpeakMessageObj.path + "\"");
        return;
    }
    if (m_SpeakMessageObjList.empty()) return;
    eng::GameObject* line = eng::Instantiate(tpl);
    const auto& entry =
        m_SpeakMessageObjList[eng::Random::Range(0, static_cast<int>(m_SpeakMessageObjList.size()))];
    if (auto* text = line->GetComponentInChildren<eng::TextMesh>(true)) text->SetText(entry.m_SpeackText);
    line->transform()->SetParent(m_SpeackCanvas ? m_SpeackCanvas->transform() : nullptr, true);
    eng::Vector3 corner{5, 5, 0};
    if (const eng::Camera* cam = eng::Camera::main()) corner = cam->ViewportToWorldPoint({1, 1, 0});
    float x = eng::Random::Range(-5.f, corner.x);
    float y = eng::Random::Range(-5.f, corner.y);
    line->transform()->SetPosition({x, y, 0});
}

void C_TitleSpeakMessage::Start() {
    auto* text = GetComponentInChildren<eng::TextMesh>();
    if (!text) return;
    text->SetVisibleCharacters(0);
    eng::Ref<eng::GameObject> self(gameObject());
    eng::Ref<eng::TextMesh> label(text);
    eng::DOVisibleCharacters(text, text->GetCharacterCount(), kTalkSeconds).OnComplete([self, label] {
        if (!label) return;
        eng::DOFade(label.get(), 0, kFadeSeconds).OnComplete([self] {
            if (self) eng::Destroy(self.get());
        });
    });
}
