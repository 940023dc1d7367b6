// Engine core costs: instantiation, a frame over many components, manager look-ups.
#include <benchmark/benchmark.h>

#include "base/singleton.h"
#include "platform/engine.h"

namespace {

// A light component with two plain fields and an object reference. Its Update only adds one, so a
// frame over many of them costs mostly what the engine spends reaching each one. The template
// below sets m_Target to Body, the name of its child object.
class BenchA : public eng::Component {
    PURRO_COMPONENT(BenchA)
public:
    float m_Speed = 1;
    int m_Count = 0;
    eng::Ref<eng::GameObject> m_Target;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Speed);
        PURRO_FIELD(m_Count);
        PURRO_FIELD(m_Target);
    }
    void Update() override { m_Count += 1; }
};
class BenchB : public eng::Component {
    PURRO_COMPONENT(BenchB)
public:
    std::vector<float> m_Values{1, 2, 3};
    std::string m_Name = "b";
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Values);
        PURRO_FIELD(m_Name);
    }
};
// The singleton that both Instance benchmarks look up, once while it lives and once after its
// object is destroyed. It has no fields of its own.
class C_BenchManager : public SingletonComponent<C_BenchManager> {
    PURRO_COMPONENT(C_BenchManager)
public:
    template <class V>
    void Fields(V&) {}
};
PURRO_REGISTER_COMPONENT(BenchA)
PURRO_REGISTER_COMPONENT(BenchB)
PURRO_REGISTER_COMPONENT(C_BenchManager)

const char* kFiveComponents = R"(
name: Enemy
components:
  - type: BenchA
    m_Target: Body
  - type: BenchB
  - type: BenchA
children:
  - name: Body
    components:
      - type: BenchB
      - type: BenchA
)";

void BM_InstantiateAndDestroy10k(benchmark::State& state) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    eng::ContentErrors errors;
    // Parsed once, outside the timed loop, so the figure covers building objects from a ready
    // template and not reading the YAML.
    auto t = eng::Resources::ParseTemplate(kFiveComponents, "bench.yaml", errors);
    for (auto _ : state) {
        std::vector<eng::GameObject*> objs;
        // Room for all 10,000 pointers up front, so the vector never regrows while the loop is
        // timed.
        objs.reserve(10000);
        for (int i = 0; i < 10000; ++i)
            objs.push_back(world.Instantiate(t->root(), eng::Vector3{1, 2, 0}, 0));
        for (auto* o : objs) world.Destroy(o);
        // Part of the timed work: each iteration also pays for one frame that follows the 10,000
        // Destroy calls.
        world.Frame(1.f / 60);
    }
    // An item is one instantiated root, which brings its child along: two objects and five
    // components (three on the root, two on Body), so 50,000 components per iteration.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InstantiateAndDestroy10k)->Unit(benchmark::kMillisecond);

void BM_FrameOver10kComponents(benchmark::State& state) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    // 2,000 objects with 5 components each give the 10,000 items counted per frame below.
    for (int i = 0; i < 2000; ++i) {
        auto* g = world.CreateGameObject("o");
        for (int k = 0; k < 5; ++k) g->AddComponent<BenchA>();
    }
    // An untimed first frame keeps one-off work on new components out of the figure.
    world.Frame(1.f / 60);
    for (auto _ : state) world.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOver10kComponents)->Unit(benchmark::kMicrosecond);

void BM_InstanceLive(benchmark::State& state) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    // The fillers are created before the manager, so a look-up that searched objects in creation
    // order would have to pass 1,000 of them.
    for (int i = 0; i < 1000; ++i) world.CreateGameObject("filler")->AddComponent<BenchB>();
    world.CreateGameObject("M")->AddComponent<C_BenchManager>();
    for (auto _ : state) benchmark::DoNotOptimize(C_BenchManager::Instance());
}
BENCHMARK(BM_InstanceLive);

void BM_InstanceDestroyed(benchmark::State& state) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    for (int i = 0; i < 1000; ++i) world.CreateGameObject("filler")->AddComponent<BenchB>();
    auto* m = world.CreateGameObject("M")->AddComponent<C_BenchManager>();
    world.Destroy(m->gameObject());
    // Runs a frame after Destroy, before timing starts, so the loop reads Instance with the
    // manager already gone.
    world.Frame(1.f / 60);
    eng::LogLevel old = eng::Log::PrintLevel();
    eng::Log::SetPrintLevel(static_cast<eng::LogLevel>(99));  // the " is nothing" line on every read
    for (auto _ : state) benchmark::DoNotOptimize(C_BenchManager::Instance());
    eng::Log::SetPrintLevel(old);
}
BENCHMARK(BM_InstanceDestroyed);

}  // namespace
