/*
 * Checks how transforms combine with their parents, how reparenting affects placement and
 * activity, and how children are found and ordered. Each test builds a tiny hierarchy in a fresh
 * world without systems and reads the results directly, so no frame has to run.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace eng;

namespace {
// Compares each axis within an absolute tolerance, because a rotation by 90 degrees leaves small
// float residues where the exact answer is 0.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
struct TransformTest : ::testing::Test {
    World world{WorldConfig{.createSystems = false}};
};
}  // namespace

TEST_F(TransformTest, WorldPositionComposesParentPlacement) {
    GameObject* p = world.CreateGameObject("P");
    GameObject* c = world.CreateGameObject("C", p->transform());
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 0, 90});
    p->transform()->SetLocalScale({2, 2, 1});
    c->transform()->SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: (1, 0) becomes (2, 0), turns to (0, 2)
    // and moves to (10, 2).
    ExpectNear(c->transform()->position(), {10, 2, 0});
    EXPECT_NEAR(c->transform()->eulerAngles().z, 90, 1e-4);
    c->transform()->SetPosition({10, 4, 0});
    // The same steps undone: (10, 4) less the parent's (10, 0) is (0, 4), turned back (4, 0),
    // halved (2, 0).
    ExpectNear(c->transform()->localPosition(), {2, 0, 0});
}

TEST_F(TransformTest, NegativeScaleMirrorsChildren) {
    GameObject* p = world.CreateGameObject("P");
    GameObject* c = world.CreateGameObject("C", p->transform());
    c->transform()->SetLocalPosition({3, 1, 0});
    p->transform()->SetLocalScale({-1, 1, 1});
    ExpectNear(c->transform()->position(), {-3, 1, 0});
    EXPECT_FLOAT_EQ(c->transform()->lossyScale().x, -1);
}

TEST_F(TransformTest, ReparentKeepsOrDropsWorldPlacement) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B");
    b->transform()->SetLocalPosition({5, 5, 0});
    a->transform()->SetLocalPosition({1, 2, 0});
    // With true the world position is kept and the local one recomputed: (1, 2) - (5, 5) = (-4,
    // -3).
    a->transform()->SetParent(b->transform(), true);
    ExpectNear(a->transform()->position(), {1, 2, 0});
    ExpectNear(a->transform()->localPosition(), {-4, -3, 0});
    // With false the local values are kept, so (-4, -3) is now read as a world position.
    a->transform()->SetParent(nullptr, false);
    ExpectNear(a->transform()->position(), {-4, -3, 0});
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->transform()->childCount(), 0);
}

TEST_F(TransformTest, ReparentUnderInactiveParentDeactivates) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* off = world.CreateGameObject("Off");
    off->SetActive(false);
    // The parent's state reaches A only through the hierarchy; A's own flag stays set, so the two
    // queries differ.
    a->transform()->SetParent(off->transform());
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(TransformTest, RefusesToParentUnderOwnDescendant) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B", a->transform());
    LogCapture log;
    a->transform()->SetParent(b->transform());
    // The refused call leaves the hierarchy as it was, with A still a root. Accepting it would
    // have made a cycle.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(log.Contains("own descendant"));
}

TEST_F(TransformTest, FindAndSiblingOrder) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B", a->transform());
    GameObject* c = world.CreateGameObject("C", b->transform());
    GameObject* d = world.CreateGameObject("D", a->transform());
    EXPECT_EQ(a->transform()->Find("B/C"), c->transform());
    EXPECT_EQ(a->transform()->Find("B/X"), nullptr);
    // Moving D to the front shifts B from index 0 to 1.
    d->transform()->SetSiblingIndex(0);
    EXPECT_EQ(a->transform()->GetChild(0), d->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
}
