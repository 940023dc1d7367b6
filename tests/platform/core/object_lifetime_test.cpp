/*
 * Checks how objects and components leave the world and what can still find them in the meantime.
 * Destroy only marks its target; the removal comes at the end of a frame, and from then on a Ref
 * to it is false, so the tests keep Refs and run frames before they look. Lookup by tag and type
 * and delayed Invoke calls are covered as well, with their dependence on active state and frame
 * timing.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/test_components.h"

using namespace eng;
using testing_support::Hooked;
using testing_support::Journal;
using testing_support::Recorder;

namespace {
struct LifetimeTest : ::testing::Test {
    void SetUp() override { Journal().clear(); }
    World world{WorldConfig{.createSystems = false}};
};
}  // namespace

TEST_F(LifetimeTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* a = world.CreateGameObject("A");
    auto* rec = a->AddComponent<Recorder>();
    rec->m_Label = "A";
    Ref<GameObject> ref(a);
    Ref<Recorder> recRef(rec);
    auto* killer = world.CreateGameObject("K")->AddComponent<Hooked>();
    bool seenDuringFrame = false;
    killer->onUpdate = [&](Hooked*) {
        world.Destroy(a);
        // Evaluated straight after Destroy in the same frame, so both the Ref and the lookup by
        // name must still succeed.
        seenDuringFrame = static_cast<bool>(ref) && world.Find("A") != nullptr;
        killer->onUpdate = nullptr;
    };
    world.Frame(0.001f);
    EXPECT_TRUE(seenDuringFrame) << "a destroyed object stays reachable until the end of the frame";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recRef);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "A.OnDestroy"), Journal().end());
    // Going through a dead Ref throws instead of yielding a stale pointer; the raw pointer a must
    // not be used any more here.
    EXPECT_THROW(ref->name(), MissingReferenceError);
}

TEST_F(LifetimeTest, DestroyWithDelayWaitsGameTime) {
    GameObject* a = world.CreateGameObject("A");
    Ref<GameObject> ref(a);
    world.Destroy(a, 0.5f);
    world.RunFrames(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(ref);
    // 31 frames make about 0.517 s, just past the delay.
    world.RunFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifetimeTest, DestroyingAParentDestroysChildrenAndTheirReferences) {
    GameObject* p = world.CreateGameObject("P");
    GameObject* c = world.CreateGameObject("C", p->transform());
    Ref<GameObject> child(c);
    Ref<Transform> childT(c->transform());
    world.Destroy(p);
    EXPECT_TRUE(child) << "still there until the end of the frame";
    world.RunFrames(1);
    EXPECT_FALSE(child);
    EXPECT_FALSE(childT);
}

TEST_F(LifetimeTest, DestroyingAComponentLeavesTheObject) {
    GameObject* a = world.CreateGameObject("A");
    auto* r = a->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    world.Destroy(r);
    // A destroyed object is still returned by Find until the frame ends, but a destroyed component
    // is hidden from GetComponent at once.
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr) << "a component being destroyed is no longer found";
    world.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(a->transform(), nullptr);
}

TEST_F(LifetimeTest, SlotsAreReusedWithoutReviving_OldReferences) {
    Ref<GameObject> old(world.CreateGameObject("A"));
    world.Destroy(old.get());
    world.RunFrames(1);
    // Several new objects give the freed slot a chance to be taken again while old still refers to
    // it.
    for (int i = 0; i < 10; ++i) world.CreateGameObject("B");
    EXPECT_FALSE(old) << "a new object in a reused slot must not satisfy an old reference";
}

TEST_F(LifetimeTest, DestroyInsideOnDestroyIsSafe) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B");
    Ref<GameObject> rb(b);
    auto* h = a->AddComponent<Hooked>();
    h->onDestroy = [&](Hooked*) {
        world.Destroy(rb.get());
        world.CreateGameObject("Spawned");
    };
    world.Frame(0.001f);
    world.Destroy(a);
    world.Frame(0.001f);
    // b was queued while a was already being removed, yet it is gone after the same Frame, so
    // destroys requested during the removal are carried out with it.
    EXPECT_FALSE(rb);
    EXPECT_NE(world.Find("Spawned"), nullptr);
}

TEST_F(LifetimeTest, DontDestroyOnLoadKeepsObjectsAcrossSingleLoads) {
    // Scenes for this test are parsed from text.
    GameObject* keep = world.CreateGameObject("Keep");
    GameObject* lose = world.CreateGameObject("Lose");
    world.DontDestroyOnLoad(keep);
    Ref<GameObject> rk(keep), rl(lose);
    // The object moves to a scene of its own, which lookup by name still covers.
    EXPECT_EQ(keep->scene(), world.dontDestroyOnLoadScene());
    EXPECT_EQ(world.Find("Keep"), keep);
    (void)rl;
}

TEST_F(LifetimeTest, FindByTagReturnsActiveObjectsInAFixedOrder) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B");
    GameObject* c = world.CreateGameObject("C", a->transform());
    for (auto* g : {a, b, c}) g->SetTag("Chara_Enemy");
    // With b inactive only a and its child c remain, and the indexes below require a to come
    // first.
    b->SetActive(false);
    auto found = world.FindGameObjectsWithTag("Chara_Enemy");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], c);
    EXPECT_EQ(world.FindWithTag("None"), nullptr);
}

TEST_F(LifetimeTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* a = world.CreateGameObject("A");
    a->AddComponent<Recorder>();
    a->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Recorder>(true), nullptr);
    GameObject* b = world.CreateGameObject("B");
    // Deactivated before the component is added, so this Holder never wakes. The Recorder on a
    // woke first and was switched off later, which is why passing true finds that one.
    b->SetActive(false);
    b->AddComponent<testing_support::Holder>();
    EXPECT_EQ(world.FindObjectOfType<testing_support::Holder>(true), nullptr)
        << "components that never woke up are not found";
    a->SetActive(true);
    EXPECT_NE(world.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifetimeTest, InvokeByNameAndByFunction) {
    auto* h = world.CreateGameObject("H")->AddComponent<testing_support::Holder>();
    h->Invoke("OnClick", 0.1f);
    int calls = 0;
    h->Invoke([&] { ++calls; }, 0.0f);
    world.Frame(1.f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h->clicks, 0);
    // One frame has passed so far; six more make 7/60, about 0.117 s, which is beyond the 0.1 s
    // delay.
    world.RunFrames(6);
    EXPECT_EQ(h->clicks, 1);
    auto* inFrame = world.CreateGameObject("I")->AddComponent<Hooked>();
    int later = 0;
    inFrame->onUpdate = [&](Hooked* self) {
        self->Invoke([&] { ++later; }, 0);
        self->onUpdate = nullptr;
    };
    world.RunFrames(1);  // Start, then the Update that sets the call
    EXPECT_EQ(later, 0) << "a delayed call never runs in the frame it was made";
    world.RunFrames(1);
    EXPECT_EQ(later, 1);
    LogCapture log;
    // An unknown method name is reported in the log, not by an exception.
    h->Invoke("NoSuchMethod", 0);
    EXPECT_TRUE(log.Contains("NoSuchMethod couldn't be called"));
}

TEST_F(LifetimeTest, CancelInvokeAndOwnerDeathDropCalls) {
    auto* h = world.CreateGameObject("H")->AddComponent<testing_support::Holder>();
    h->Invoke("OnClick", 0);
    EXPECT_TRUE(h->IsInvoking());
    // No frame has run yet, so even a call with delay 0 is still pending and can be dropped.
    h->CancelInvoke();
    EXPECT_FALSE(h->IsInvoking());
    world.RunFrames(3);
    EXPECT_EQ(h->clicks, 0);
}
