/*
 * Spawns speech lines at random free places on the title screen and animates them until they
 * destroy themselves. C_TitleRandomSpeak counts down in Update, then RandomSpeak creates a line,
 * sets its text, measures it and asks ChoosePlace for a centre outside the boxes from
 * KeepClearBoxes. Boxes and places are in world units. C_TitleSpeakMessage works separately,
 * chaining typing, fade and destruction through tween callbacks.
 */
#include "menus/title_speak.h"

#include <algorithm>

#include "base/shown_text.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/text_mesh.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

PURRO_REGISTER_COMPONENT(C_TitleRandomSpeak)
PURRO_REGISTER_COMPONENT(C_TitleSpeakMessage)

void C_TitleRandomSpeak::Update() {
    // The counter starts at 0 and the test is strict, so the first line comes no sooner than the
    // second Update. After that, m_SpeakCountMax seconds must be counted off.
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
    // Checked before Instantiate, so an empty list leaves no stray object behind.
    if (m_SpeakMessageObjList.empty()) return;
    eng::GameObject* line = eng::Instantiate(tpl);
    const int index = eng::Random::Range(0, static_cast<int>(m_SpeakMessageObjList.size()));
    const auto& entry = m_SpeakMessageObjList[static_cast<size_t>(index)];
    auto* text = line->GetComponentInChildren<eng::TextMesh>(true);
    // Text ids count from 1 while the list counts from 0: entry 0 goes with title.speak1. The text
    // must be set before LineBox, which measures by character count.
    if (text) text->SetText(purro::ShownText("title.speak" + std::to_string(index + 1), entry.m_SpeackText));
    line->transform()->SetParent(m_SpeackCanvas ? m_SpeackCanvas->transform() : nullptr, true);
    eng::Vector2 half{0, 0};
    if (text) {
        Box b = LineBox(*text, {0, 0});
        half = {b.max.x, b.max.y};
    }
    // Lines still on the screen are kept clear too where there is room, so two rarely print
    // over each other; the keep-clear objects always are.
    const std::vector<Box> keepClear = KeepClearBoxes();
    std::vector<Box> withLines = keepClear;
    if (m_SpeackCanvas)
        for (int i = 0; i < m_SpeackCanvas->transform()->childCount(); ++i) {
            eng::Transform* child = m_SpeackCanvas->transform()->GetChild(i);
            // The new line is already a child of the canvas and must not block its own place.
            if (child == line->transform()) continue;
            if (auto* other = child->gameObject()->GetComponentInChildren<eng::TextMesh>()) {
                eng::Vector3 p = child->position();
                withLines.push_back(LineBox(*other, {p.x, p.y}));
            }
        }
    eng::Vector2 at;
    // The second search runs only if the first fails; it lets lines overlap each other but still
    // not the keep-clear objects.
    if (!ChoosePlace(half, withLines, at) && !ChoosePlace(half, keepClear, at)) {
        eng::Destroy(line);  // better no line than one over the logo or the prompt
        return;
    }
    line->transform()->SetPosition({at.x, at.y, 0});
}

C_TitleRandomSpeak::Box C_TitleRandomSpeak::LineBox(const eng::TextMesh& text, eng::Vector2 at) {
    // Full-width characters are about one size wide; narrower ones only make the box generous.
    float size = text.size();
    // Ten characters at size 0.5 give a half width of 2.5; a wrap width of 4 cuts it to 2. Empty
    // text counts as one character.
    float halfWidth = 0.5f * size * static_cast<float>(std::max(1, text.GetCharacterCount()));
    if (text.wrapWidth() > 0) halfWidth = std::min(halfWidth, 0.5f * text.wrapWidth());
    float halfHeight = 0.65f * size;
    return {{at.x - halfWidth, at.y - halfHeight}, {at.x + halfWidth, at.y + halfHeight}};
}

std::vector<C_TitleRandomSpeak::Box> C_TitleRandomSpeak::KeepClearBoxes() const {
    std::vector<Box> out;
    const eng::Camera* cam = eng::Camera::main();
    for (const auto& ref : m_KeepClearObjList) {
        eng::GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy()) continue;
        Box b{};
        if (auto* rt = go->GetComponent<eng::RectTransform>()) {
            // Canvas corners need the camera to become world points; without one, UI elements are
            // left out while the other objects still count.
            if (!cam) continue;
            eng::Vector3 corners[4];
            rt->GetWorldCorners(corners);
            b.min = {1e9f, 1e9f};
            b.max = {-1e9f, -1e9f};
            for (const auto& c : corners) {
                eng::Vector3 w =
                    cam->ViewportToWorldPoint({c.x / eng::kCanvasWidth, c.y / eng::kCanvasHeight, 0});
                b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
                b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
            }
        } else if (auto* r = go->GetComponent<eng::Renderer>(); !r || !r->GetWorldBounds(b.min, b.max)) {
            // An object with no usable bounds counts as a point, which the margin below widens to
            // a square: 0.15 gives sides of 0.3.
            eng::Vector3 p = go->transform()->position();
            b = {{p.x, p.y}, {p.x, p.y}};
        }
        b.min = {b.min.x - m_KeepClearMargin, b.min.y - m_KeepClearMargin};
        b.max = {b.max.x + m_KeepClearMargin, b.max.y + m_KeepClearMargin};
        out.push_back(b);
    }
    return out;
}

bool C_TitleRandomSpeak::ChoosePlace(eng::Vector2 half, const std::vector<Box>& keepClear,
                                     eng::Vector2& out) const {
    eng::Vector2 lo{-8.f, -4.5f}, hi{8.f, 4.5f};
    if (const eng::Camera* cam = eng::Camera::main()) {
        eng::Vector3 a = cam->ViewportToWorldPoint({0, 0, 0});
        eng::Vector3 b = cam->ViewportToWorldPoint({1, 1, 0});
        lo = {a.x, a.y};
        hi = {b.x, b.y};
    }
    // Centres that keep the whole line on the screen, within the lines' own range.
    eng::Vector2 cmin{std::max(lo.x + half.x, -5.f), std::max(lo.y + half.y, -5.f)};
    eng::Vector2 cmax{hi.x - half.x, hi.y - half.y};
    // A line too big for the view has no valid centre: with x from -8 to 8 and a half width of 9,
    // the range would run from 1 to -1.
    if (cmin.x > cmax.x || cmin.y > cmax.y) return false;
    auto clear = [&](eng::Vector2 c) {
        Box line{{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
        for (const Box& k : keepClear)
            if (line.Overlaps(k)) return false;
        return true;
    };
    for (int tries = 0; tries < 40; ++tries) {
        eng::Vector2 c{eng::Random::Range(cmin.x, cmax.x), eng::Random::Range(cmin.y, cmax.y)};
        if (clear(c)) {
            out = c;
            return true;
        }
    }
    // Crowded screens: every clear spot of a fine grid, one of them at random.
    std::vector<eng::Vector2> spots;
    constexpr float kStep = 0.2f;
    for (float y = cmin.y; y <= cmax.y; y += kStep)
        for (float x = cmin.x; x <= cmax.x; x += kStep)
            if (clear({x, y})) spots.push_back({x, y});
    // Only grid points were tested here, so a gap narrower than the step can be missed.
    if (spots.empty()) return false;
    out = spots[eng::Random::Range(0, static_cast<int>(spots.size()))];
    return true;
}

void C_TitleSpeakMessage::Start() {
    auto* text = GetComponentInChildren<eng::TextMesh>();
    if (!text) return;
    text->SetVisibleCharacters(0);
    // The line may be destroyed while a tween is still running, so the callbacks hold Refs and
    // test them before use.
    eng::Ref<eng::GameObject> self(gameObject());
    eng::Ref<eng::TextMesh> label(text);
    eng::DOVisibleCharacters(text, text->GetCharacterCount(), kTalkSeconds).OnComplete([self, label] {
        if (!label) return;
        eng::DOFade(label.get(), 0, kFadeSeconds).OnComplete([self] {
            if (self) eng::Destroy(self.get());
        });
    });
}
