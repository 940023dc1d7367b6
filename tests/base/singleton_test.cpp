/*
 * Checks how a manager component is found, initialised, cached and replaced through
 * SingletonComponent, and what the main-system component does at start-up and offers as helpers.
 * Instance() is the shared entry point for managers: it answers with the live one, or logs and
 * gives null. Destruction is deferred to the end of the frame, so the tests run a frame before
 * they expect an object to be gone. Screen settings are static and have to be reset after use.
 */
#include "base/singleton.h"

#include <gtest/gtest.h>

#include "base/main_system.h"
#include "platform/graphics/camera.h"
#include "platform/app/screen.h"
#include "support/test_components.h"

using namespace eng;

namespace {

// Counts Init calls, so the tests can tell an initialised manager from a duplicate that was passed
// over.
class C_TestManager : public SingletonComponent<C_TestManager> {
    PURRO_COMPONENT(C_TestManager)
public:
    int inits = 0;
    template <class V>
    void Fields(V&) {}
    void Init() override {
        SingletonComponent::Init();
        ++inits;
    }
};
PURRO_REGISTER_COMPONENT(C_TestManager)

struct SingletonTest : ::testing::Test {
    World world{WorldConfig{.createSystems = false}};
};

}  // namespace

TEST_F(SingletonTest, InstanceFindsInitialisesOnceAndCaches) {
    auto* m = world.CreateGameObject("M")->AddComponent<C_TestManager>();
    EXPECT_EQ(C_TestManager::Instance(), m);
    EXPECT_EQ(C_TestManager::Instance(), m);
    EXPECT_EQ(m->inits, 1) << "Init runs once, at the creation check";
    EXPECT_TRUE(m->_isInitialized);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedByTheNextLiveOne) {
    auto* a = world.CreateGameObject("A")->AddComponent<C_TestManager>();
    ASSERT_EQ(C_TestManager::Instance(), a);
    // The object is only marked here. The cached instance stays valid until the frame ends; after
    // that Instance() gives null and logs until another live manager exists.
    world.Destroy(a->gameObject());
    EXPECT_EQ(C_TestManager::Instance(), a) << "alive until the end of the frame";
    world.RunFrames(1);
    LogCapture log;
    EXPECT_EQ(C_TestManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("C_TestManager is nothing"));
    auto* b = world.CreateGameObject("B")->AddComponent<C_TestManager>();
    EXPECT_EQ(C_TestManager::Instance(), b);
    EXPECT_EQ(b->inits, 1);
}

TEST_F(SingletonTest, SecondInstanceIsReportedAndStaysInert) {
    auto* a = world.CreateGameObject("A")->AddComponent<C_TestManager>();
    LogCapture log;
    auto* b = world.CreateGameObject("B")->AddComponent<C_TestManager>();
    EXPECT_TRUE(log.Contains("C_TestManager is duplicated"));
    EXPECT_EQ(C_TestManager::Instance(), a);
    EXPECT_TRUE(b->isActiveAndEnabled()) << "the duplicate is neither destroyed nor disabled";
    EXPECT_EQ(b->inits, 0);
}

TEST_F(SingletonTest, InactiveManagersAreNotFound) {
    GameObject* g = world.CreateGameObject("A");
    g->AddComponent<C_TestManager>();
    g->SetActive(false);
    world.RunFrames(1);
    LogCapture log;
    // Drops the cached reference, so Instance() has to search again and shows that an inactive
    // object is passed over.
    C_TestManager::_instance.Reset();
    EXPECT_EQ(C_TestManager::Instance(), nullptr);
}

struct StartUpCase {
    int w, h, expectW, expectH;
};

class StartUpSetingTest : public ::testing::TestWithParam<StartUpCase> {};

// A surface taller than 1024 is scaled down with its proportions kept: 720 x 1280 gives 720 * 1024
// / 1280 = 576 wide, and 1080 x 1920 gives 576 too. The cap looks at the height alone, so 1280 x
// 720 is left as it is.
TEST_P(StartUpSetingTest, CapsTheHeightAt1024) {
    const auto& c = GetParam();
    World world{WorldConfig{.createSystems = false}};
    Screen::SetSurfaceSize(c.w, c.h);
    auto* ms = world.CreateGameObject("MS")->AddComponent<TovrelEditer::C_MainSystemM>();
    ms->StartUpSeting();
    EXPECT_EQ(Screen::requestedResolution().width, c.expectW);
    EXPECT_EQ(Screen::requestedResolution().height, c.expectH);
    EXPECT_EQ(Screen::requestedResolution().refreshRate, 15);
    EXPECT_TRUE(Screen::requestedFullScreen());
    EXPECT_EQ(App::TargetFrameRate(), 60);
    Screen::Reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, StartUpSetingTest,
                         ::testing::Values(StartUpCase{720, 1280, 576, 1024},
                                           StartUpCase{1080, 1920, 576, 1024},
                                           StartUpCase{600, 1000, 600, 1000},
                                           StartUpCase{1280, 720, 1280, 720}));

TEST_F(SingletonTest, SecondMainSystemDestroysItselfAndKeepsTheFirst) {
    GameObject* parent = world.CreateGameObject("Parent");
    GameObject* a = world.CreateGameObject("A", parent->transform());
    a->AddComponent<TovrelEditer::C_MainSystemM>();
    EXPECT_EQ(a->parent(), nullptr) << "the main-system object makes itself a root";
    EXPECT_EQ(a->scene(), world.dontDestroyOnLoadScene());
    GameObject* b = world.CreateGameObject("B");
    b->AddComponent<TovrelEditer::C_MainSystemM>();
    // A Ref, because the raw pointer b dangles once the duplicate's object is destroyed at the end
    // of the frame.
    Ref<GameObject> rb(b);
    world.RunFrames(1);
    EXPECT_FALSE(rb);
    EXPECT_EQ(TovrelEditer::C_MainSystemM::Instance->gameObject(), a);
}

// Touching circles count as a hit: centres 2 apart with radii 1 + 1 hit, 2.001 apart they miss.
// Get2VecDegree measures from the first point to the second, so (1,1) to (1,0) points straight
// down at -90.
TEST(MainSystemGeometry, Helpers) {
    using TovrelEditer::C_MainSystemM;
    Vector2 v = C_MainSystemM::RotVecDegree(90, 2);
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 2, 1e-5);
    EXPECT_EQ(C_MainSystemM::SetVelocity(30, 4).x, C_MainSystemM::RotVecDegree(30, 4).x);
    EXPECT_TRUE(C_MainSystemM::ObjectHit_Cir_Cir(0, 0, 1, 2, 0, 1));
    EXPECT_FALSE(C_MainSystemM::ObjectHit_Cir_Cir(0, 0, 1, 2.001f, 0, 1));
    EXPECT_NEAR(C_MainSystemM::Get2VecDegree({0, 0}, {-1, 0}), 180, 1e-3);
    EXPECT_NEAR(C_MainSystemM::Get2VecDegree({1, 1}, {1, 0}), -90, 1e-3);
}

TEST_F(SingletonTest, ObjectChildDeleteDestroysChildrenAtTheEndOfTheFrame) {
    GameObject* p = world.CreateGameObject("P");
    TovrelEditer::C_MainSystemM::ObjectChildDelete(p);  // no children: nothing happens
    Ref<GameObject> c1(world.CreateGameObject("C1", p->transform()));
    world.CreateGameObject("C2", p->transform());
    auto* h = world.CreateGameObject("H")->AddComponent<testing_support::Hooked>();
    int countAfterCall = -1;
    // Called from inside an update to see the state in mid-frame. The count is taken right after
    // the call, while both children are still attached, and the hook then clears itself to run
    // once.
    h->onUpdate = [&](testing_support::Hooked* self) {
        TovrelEditer::C_MainSystemM::ObjectChildDelete(p);
        countAfterCall = p->transform()->childCount();
        self->onUpdate = nullptr;
    };
    world.RunFrames(1);
    EXPECT_EQ(countAfterCall, 2) << "children stay reachable until the end of the frame";
    EXPECT_EQ(p->transform()->childCount(), 0);
    EXPECT_FALSE(c1);
}

TEST_F(SingletonTest, MousePositionGoesThroughTheMainCamera) {
    GameObject* camObj = world.CreateGameObject("Cam");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    // Size 5 is half the view height, so 720 pixels show 10 units, 72 pixels each. The pointer at
    // 712 is one unit right of the centre, giving 10 + 1 = 11, and y stays at the camera's 2.
    cam->SetOrthographicSize(5);
    camObj->transform()->SetPosition({10, 2, -10});
    auto* ms = world.CreateGameObject("MS")->AddComponent<TovrelEditer::C_MainSystemM>();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640 + 72;  // one unit right of the centre at 72 px per unit
    e.motion.y = 360;
    world.DispatchEvent(e);
    Vector2 p = ms->GetMousePos();
    EXPECT_NEAR(p.x, 11, 1e-3);
    EXPECT_NEAR(p.y, 2, 1e-3);
}
