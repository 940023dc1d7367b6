// The frame's steps, recorded as they happen in one frame and compared with the list in
// docs/architecture.md: a step moved in World::Frame, or in the list, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/physics/physics_test_util.h"
#include "platform/input/input_action.h"
#include "platform/input/input_test_util.h"
#include "platform/tween/tween_shortcuts.h"

using namespace eng;

namespace {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
void Note(const std::string& what) {
    if (std::find(Events().begin(), Events().end(), what) == Events().end()) Events().push_back(what);
}

class FrameProbe : public Component {
    PURRO_COMPONENT(FrameProbe)
public:
    template <class V>
    void Fields(V&) {}
    Ref<GameObject> m_DestroyInUpdate;
    void Start() override { Note("Before-first-frame hooks"); }
    void FixedUpdate() override { Note("physics-step hooks"); }
    void Update() override {
        Note("Per-frame hooks");
        if (m_DestroyInUpdate) Destroy(m_DestroyInUpdate.get());
    }
    void LateUpdate() override { Note("Late per-frame hooks"); }
    void OnTriggerEnter2D(Collider2D*) override { Note("contacts"); }
};

class DestroyProbe : public Component {
    PURRO_COMPONENT(DestroyProbe)
public:
    template <class V>
    void Fields(V&) {}
    void OnDestroy() override { Note("Objects destroyed"); }
};

Routine ResumeNextFrame() {
    co_await NextFrame();
    Note("Timed routines");
}

// "N. text" items of the frame's section of docs/architecture.md, in their order.
std::vector<std::string> DocumentedSteps() {
    std::ifstream in(std::string(PURRO_SOURCE_DIR) + "/docs/architecture.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const size_t from = doc.find("## The frame");
    const size_t to = doc.find("\n## ", from + 1);
    std::istringstream section(doc.substr(from, to - from));
    std::vector<std::string> steps;
    std::string line;
    const std::regex item(R"(^(\d+)\. (.*))");
    std::smatch m;
    while (std::getline(section, line)) {
        if (std::regex_match(line, m, item)) steps.push_back(m[2]);
        else if (!steps.empty() && line.starts_with("   ")) steps.back() += " " + line.substr(3);
    }
    return steps;
}

}  // namespace

PURRO_REGISTER_COMPONENT(FrameProbe)
PURRO_REGISTER_COMPONENT(DestroyProbe)

struct FrameOrderTest : physics_test::PhysicsTest {};

TEST_F(FrameOrderTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    const std::vector<std::string> steps = DocumentedSteps();
    ASSERT_GE(steps.size(), 8u) << "the frame's list in docs/architecture.md";

    // Woken a frame early, so that its physics-step hook runs in the recorded frame.
    FrameProbe* probe = Make("Probe", {0, 0})->AddComponent<FrameProbe>();
    auto set = std::make_unique<input_test::PlayerControls>();
    set->listenOptions.onBindingFound = [](PlayerAction&, const BindingSource&) {
        Note("action sets");
        return false;
    };
    set->AttackButton->ListenForBinding();
    Step();

    // What the recorded frame meets: a key, a trigger pair that touches from the first step, a
    // component yet to start, a routine, a delayed call, a tween, an object destroyed in Update.
    Events().clear();
    world.DispatchEvent(input_test::Key(SDL_SCANCODE_K, true));
    Box("A", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic, true, true)->AddComponent<FrameProbe>();
    Box("B", {0.2f, 0}, {1, 1}, RigidbodyType2D::Static, false);
    Make("Late", {0, 0})->AddComponent<FrameProbe>();
    probe->StartCoroutine(ResumeNextFrame());
    probe->Invoke([] { Note("delayed calls"); }, 0);
    DOMoveX(probe->transform(), 5, 1).OnUpdate([] { Note("tweens"); });
    GameObject* doomed = Make("Doomed", {0, 0});
    doomed->AddComponent<DestroyProbe>();
    probe->m_DestroyInUpdate = doomed;
    Step();

    // Each event's place: the step that names it, then where in that step's text it is named.
    struct Place {
        size_t step, at;
        std::string event;
    };
    std::vector<Place> places;
    for (const std::string& e : Events()) {
        Place p{steps.size(), 0, e};
        for (size_t i = 0; i < steps.size() && p.step == steps.size(); ++i)
            if (size_t at = steps[i].find(e); at != std::string::npos) p = {i, at, e};
        EXPECT_LT(p.step, steps.size()) << "no step of the list names '" << e << "'";
        places.push_back(p);
    }
    std::vector<Place> documented = places;
    std::stable_sort(documented.begin(), documented.end(), [](const Place& a, const Place& b) {
        return a.step != b.step ? a.step < b.step : a.at < b.at;
    });
    std::vector<std::string> seen, expected;
    for (const Place& p : places) seen.push_back(std::to_string(p.step + 1) + " " + p.event);
    for (const Place& p : documented) expected.push_back(std::to_string(p.step + 1) + " " + p.event);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.size(), 10u) << "every step that a frame without a picture runs was seen: "
                                << testing::PrintToString(seen);
}
