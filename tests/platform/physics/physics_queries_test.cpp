// Physics queries, collider bounds and the debug outlines.
#include "platform/physics/physics_test_util.h"

using namespace eng;
using physics_test::CountOf;
using physics_test::PhysicsTest;

namespace {

// Keeps the order of the input, so comparing the result with a list of names checks the order of
// the hits as well as their membership. Every pointer must be non-null.
std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name());
    return out;
}

// Gives the query tests three named layers. The base constructor has already reset the settings
// when SetUp loads the layer list, and the base destructor resets them again, so the layers do not
// reach other tests. The numbers are looked up by name, so no test depends on which slots the
// layers get.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        ContentErrors errors;
        Settings::LoadFromText("layers: [Player, Enemy, Item]\n", "settings.yaml", errors);
        ASSERT_TRUE(errors.empty());
        player = Settings::NameToLayer("Player");
        enemy = Settings::NameToLayer("Enemy");
        item = Settings::NameToLayer("Item");
    }
    // Layer numbers, not masks: a query needs 1u << player, while SetLayer takes the number
    // itself.
    int player = 0, enemy = 0, item = 0;
};

TEST_F(QueryTest, OverlapPointAllFiltersByLayerAndKeepsCreationOrder) {
    // The point (0.2, 0.2) lies in A, B and C at once: it is about 0.36 from the centre of B,
    // whose radius is 1. Far starts at x 9.5 and must never show up.
    GameObject* a = Box("A", {0, 0}, {2, 2}, RigidbodyType2D::Static, false);
    GameObject* b = Ball("B", {0.5f, 0}, 1, RigidbodyType2D::Kinematic);
    GameObject* c = Box("C", {0, 0}, {1, 1}, RigidbodyType2D::Static, false, true);
    Box("Far", {10, 0}, {1, 1}, RigidbodyType2D::Static, false);
    a->SetLayer(player);
    b->SetLayer(enemy);
    c->SetLayer(item);
    // Created this frame, no step yet: the queries see them already.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.2f})), (std::vector<std::string>{"A", "B", "C"}));
    // One bit per wanted layer, joined with or. B is on the enemy layer, whose bit is missing, so
    // it drops out.
    uint32_t mask = (1u << player) | (1u << item);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.2f}, mask)), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f}, 1u << enemy), b->GetComponent<Collider2D>());
    EXPECT_TRUE(Physics2D::OverlapPointAll({5, 5}).empty());
    // C is the only trigger here, so it alone disappears. The switch is turned back on before the
    // layer checks below, which expect C again.
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.2f})), (std::vector<std::string>{"A", "B"}));
    Physics2D::SetQueriesHitTriggers(true);
    // The "Ignore Raycast" layer is left out by default, not by an explicit mask.
    a->SetLayer(2);
    // A now sits on layer 2 and is missing without a mask, yet the explicit kAllLayers mask on the
    // next line brings it back, giving three hits.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.2f})), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0.2f}, Physics2D::kAllLayers).size(), 3u);
}

TEST_F(QueryTest, OverlapCircleAllTouchesEveryKindOfShape) {
    Box("Box", {3, 0}, {1, 1}, RigidbodyType2D::Static, false);
    Ball("Ball", {-3, 0}, 0.5f, RigidbodyType2D::Kinematic);
    GameObject* e = Make("Edge", {0, 3});
    e->AddComponent<EdgeCollider2D>()->SetPoints({{-1, 0}, {1, 0}});
    Box("Outside", {0, -5}, {1, 1}, RigidbodyType2D::Static, false);
    // The near sides of Box and Ball are both 3 - 0.5 = 2.5 from the origin, the edge is 3 away
    // and the top of Outside 4.5. Radii 2.4, 2.6 and 3.1 therefore reach nothing, then two shapes,
    // then three.
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 2.4f).empty());
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 2.6f)), (std::vector<std::string>{"Box", "Ball"}));
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 3.1f)),
              (std::vector<std::string>{"Box", "Ball", "Edge"}));
    // The edge has no area, but it passes 0.2 below this centre, within the radius of 0.3.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 3.2f}, 0.3f)->gameObject()->name(), "Edge");
    EXPECT_EQ(Physics2D::OverlapCircle({0, 10}, 1), nullptr);
}

TEST_F(QueryTest, RaycastReportsTheClosestHitOnTheMaskedLayers) {
    GameObject* near = Box("Near", {3, 0}, {1, 2}, RigidbodyType2D::Static, false);
    GameObject* far = Box("Far", {6, 0}, {1, 2});
    far->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    near->SetLayer(enemy);
    far->SetLayer(player);
    // The direction has length 2, yet the distance expected below is 2.5, the gap to the face of
    // Near at 3 - 0.5. Distances are thus in world units, not multiples of the direction.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near->GetComponent<Collider2D>());
    // Near was made without a body, so the hit has a collider and a transform but no rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, near->transform());
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    hit = Physics2D::Raycast({0, 0}, {1, 0}, 100, 1u << player);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), far);
    EXPECT_EQ(hit.rigidbody, far->GetComponent<Rigidbody2D>());
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    // The fraction is the distance over the ray's length: 5.5 / 100 = 0.055.
    EXPECT_NEAR(hit.fraction, 0.055f, 1e-5f);

    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2));  // too short
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));    // nothing that way
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));     // no direction
    // Starting inside a collider does not report that collider.
    hit = Physics2D::Raycast({3, 0}, {1, 0});
    ASSERT_TRUE(hit);
    // The ray starts at the centre of Near, which spans x 2.5 to 3.5, and goes on to Far behind
    // it.
    EXPECT_EQ(hit.collider->gameObject(), far);
}

TEST_F(QueryTest, QueriesFollowBodiesAfterTheyMove) {
    GameObject* g = Box("Mover", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    g->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
    // 50 steps of 0.02 s make one second, so at speed 10 the box ends centred on x 10.
    Step(50);
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({10, 0})), (std::vector<std::string>{"Mover"}));
}

TEST_F(QueryTest, BoundsWithAndWithoutSimulation) {
    GameObject* g = Box("Box", {2, 1}, {2, 4}, RigidbodyType2D::Static, false);
    g->transform()->SetRotationZ(90);
    auto* box = g->GetComponent<BoxCollider2D>();
    // A quarter turn swaps the sides: the 2 by 4 box becomes 4 wide and 2 high around (2, 1), so
    // it spans x 0 to 4 and y 0 to 2.
    Bounds2D b = box->bounds();
    EXPECT_NEAR(b.min.x, 0, 1e-4f);
    EXPECT_NEAR(b.max.x, 4, 1e-4f);
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    EXPECT_NEAR(b.max.y, 2, 1e-4f);
    box->SetEnabled(false);
    Bounds2D off = box->bounds();  // from the placement alone
    EXPECT_NEAR(off.min.x, 0, 1e-4f);
    EXPECT_NEAR(off.max.y, 2, 1e-4f);
    // A disabled collider still gives its bounds, but neither its own point test nor the world
    // query hits it, even at its centre.
    EXPECT_FALSE(box->OverlapPoint({2, 1}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({2, 1}).empty());
}

TEST_F(QueryTest, DebugOutlinesListEveryShapeInWorldSpace) {
    GameObject* box = Box("Box", {5, 0}, {2, 2}, RigidbodyType2D::Static, false, true);
    box->transform()->SetRotationZ(45);
    Ball("Ball", {0, 3}, 0.5f);
    GameObject* e = Make("Edge", {0, -2});
    e->AddComponent<EdgeCollider2D>()->SetPoints({{-1, 0}, {0, 0}, {1, 1}});
    GameObject* floor = Make("Floor", {0, -10});
    floor->AddComponent<TileMap>()->SetRows({"==.##"});
    GameObject* hidden = Box("Hidden", {0, 20}, {1, 1});
    hidden->SetActive(false);
    auto outlines = Physics2D::DebugOutlines(12);
    ASSERT_EQ(outlines.size(), 5u);  // the edge once, the map's two boxes, nothing for the inactive one
    // The pointers returned lead into outlines, so that vector must stay unchanged while they are
    // used.
    auto find = [&](const std::string& name) {
        std::vector<const PhysicsOutline*> out;
        for (auto& o : outlines)
            if (o.collider->gameObject()->name() == name) out.push_back(&o);
        return out;
    };
    const PhysicsOutline* b = find("Box").at(0);
    EXPECT_TRUE(b->isTrigger);
    EXPECT_TRUE(b->closed);
    EXPECT_EQ(b->bodyType, RigidbodyType2D::Static);
    ASSERT_EQ(b->points.size(), 4u);
    float top = -100;
    for (auto& p : b->points) top = std::max(top, p.y);
    // Half the diagonal of a 2 by 2 box is sqrt(2), about 1.414, and the box is centred on y 0.
    EXPECT_NEAR(top, std::sqrt(2.f), 1e-3f);  // a corner points straight up
    const PhysicsOutline* c = find("Ball").at(0);
    EXPECT_TRUE(c->isCircle);
    EXPECT_EQ(c->points.size(), 12u);
    EXPECT_NEAR(c->center.y, 3, 1e-5f);
    EXPECT_NEAR(c->radius, 0.5f, 1e-5f);
    EXPECT_EQ(c->bodyType, RigidbodyType2D::Dynamic);
    const PhysicsOutline* edge = find("Edge").at(0);
    EXPECT_FALSE(edge->closed);
    ASSERT_EQ(edge->points.size(), 3u);
    // The last local point has y 1 and the object stands at y -2, which gives -1 in world space.
    EXPECT_NEAR(edge->points[2].y, -1, 1e-5f);
    auto map = find("Floor");
    ASSERT_EQ(map.size(), 2u);
    // One of the two map boxes is one-way and the other is not; the check does not depend on their
    // order.
    EXPECT_NE(map[0]->oneWay, map[1]->oneWay);
}

TEST_F(PhysicsTest, NewTriggerOverASleepingBodyReportsIt) {
    Floor();
    GameObject* crate = Box("Crate", {0, 0.5f}, {1, 1});
    Step(100);
    ASSERT_FALSE(crate->GetComponent<Rigidbody2D>()->IsAwake());
    // Made only once the crate is confirmed asleep, so the report has to come from the new trigger
    // and not from a moving crate.
    GameObject* zone = Box("Zone", {0, 0.5f}, {2, 2}, RigidbodyType2D::Static, false, true);
    Probe(zone);
    Step();
    EXPECT_EQ(CountOf("Zone: TriggerEnter Crate"), 1u);
}

}  // namespace
