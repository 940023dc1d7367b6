#include "combat/damage_ui.h"

#include <algorithm>
#include <cmath>

#include "combat/hp_bar.h"
#include "platform/graphics/camera.h"

PURRO_REGISTER_COMPONENT(C_DamageUI)
PURRO_REGISTER_COMPONENT(C_DamageNumberSpawner)

void C_DamageUI::Start() {
    m_TextAlpha = 1;
    StartCoroutine(FadeOut());
}

eng::Routine C_DamageUI::FadeOut() {
    for (;;) {
        Step();
        if (gameObject()->destroyPending()) co_return;
        co_await eng::WaitSeconds{kStepSeconds};
    }
}

void C_DamageUI::Step() {
    // A fixed amount per step, not scaled by time.
    m_TextAlpha -= m_FadeOutSpeed;
    if (m_DamageText) {
        eng::Color c = m_DamageText->color();
        c.a = m_TextAlpha < 0 ? 0 : m_TextAlpha;
        m_DamageText->SetColor(c);
    }
    if (const eng::Camera* cam = eng::Camera::main())
        transform()->SetEulerAngles(cam->transform()->eulerAngles());
    eng::Vector3 p = transform()->position();
    transform()->SetPosition(p + m_MoveVec * eng::Time::deltaTime());
    // Strictly below zero: with a fade of 0.25 the alpha runs 0.75, 0.5, 0.25, 0, and the fifth
    // step destroys the object. FadeOut then sees the pending destroy and ends.
    if (m_TextAlpha < 0) eng::Destroy(gameObject());
}

// ---------------------------------------------------------------- the spawner

float C_DamageNumberSpawner::WorldLineHeight() const {
    const eng::Camera* cam = eng::Camera::main();
    if (!cam || m_ScreenHeight <= 0) return 0;
    // The view's height in world units spans the 720 pixels of the reference screen.
    return m_ScreenHeight * 2 * cam->orthographicSize() / 720.f;
}

void C_DamageNumberSpawner::LateUpdate() {
    // After this frame's hits and regeneration: compare with what each status had last frame.
    eng::World& world = eng::World::Current();
    // The map is keyed by raw pointer, so entries of destroyed statuses must go before a new
    // status at the same address could inherit an old value.
    std::erase_if(m_Last, [](const auto& kv) { return !kv.second.first; });
    for (C_ObjectStatus* s : world.FindObjectsOfType<C_ObjectStatus>()) {
        bool watched = false;
        for (const auto& tag : m_WatchTagList) watched = watched || s->gameObject()->CompareTag(tag);
        if (!watched) continue;
        auto it = m_Last.find(s);
        // The first sighting only records a baseline, so a newly spawned character shows no
        // number.
        if (it == m_Last.end()) {
            m_Last.emplace(s, std::make_pair(eng::Ref<C_ObjectStatus>(s), s->m_HitPoint));
            continue;
        }
        float lost = it->second.second - s->m_HitPoint;
        // Stored even when nothing is shown, so losses below m_MinDamage don't add up over frames.
        // A drop from 100 to 70 gives 30; a heal gives a negative loss.
        it->second.second = s->m_HitPoint;
        if (lost >= m_MinDamage) ShowDamage(s->gameObject(), lost);
    }
}

eng::GameObject* C_DamageNumberSpawner::ShowDamage(eng::GameObject* target, float amount) {
    eng::GameObject* tpl = m_DamageTextPrefab.get();
    if (!tpl || !target) {
        if (!tpl)
            eng::Log::Error("C_DamageNumberSpawner: no damage text template \"" + m_DamageTextPrefab.path +
                            "\"");
        return nullptr;
    }
    eng::Vector3 at = target->transform()->position() + m_Offset;
    at.x += eng::Random::Range(-m_Spread, m_Spread);
    // Numbers that land together stack: each new one goes above any recent one it would cover.
    const float line = WorldLineHeight();
    const float now = eng::Time::time();
    std::erase_if(m_Recent, [&](const Recent& r) { return !r.text || now - r.shownAt > m_StackSeconds; });
    // Each pass lifts it over at least one of them, so as many passes as there are suffice.
    for (size_t pass = 0; pass <= m_Recent.size(); ++pass) {
        bool moved = false;
        for (const Recent& r : m_Recent) {
            eng::Vector3 o = r.text->transform()->position();
            if (std::fabs(o.x - at.x) < 1.6f * line && std::fabs(o.y - at.y) < 0.99f * line) {
                at.y = o.y + line;
                moved = true;
            }
        }
        if (!moved) break;
    }
    eng::GameObject* go = eng::Instantiate(tpl, at, 0);
    m_Recent.push_back({go, now});
    if (auto* ui = go->GetComponent<C_DamageUI>(); ui && ui->m_DamageText) {
        if (line > 0) ui->m_DamageText->SetSize(line);
        ui->m_DamageText->SetText(purro::FormatF0(amount));
        eng::Color c = target->CompareTag(m_PlayerTag) ? m_PlayerDamageColor : m_OtherDamageColor;
        ui->m_DamageText->SetColor(c);
    }
    ++m_Shown;
    return go;
}
