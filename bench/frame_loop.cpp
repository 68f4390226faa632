// Cost of one frame of the loop with many live objects: each carries a component whose update does a
// little arithmetic, a routine that resumes every frame and a looping tween. The time column is one
// frame; the per_object counter is that frame shared out over the objects. The other two runs take
// the routines or the tweens alone, to show what each part costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

enum Parts { kUpdate = 1, kRoutine = 2, kTween = 4, kAll = kUpdate | kRoutine | kTween };

class Bobber : public dd::Component {
public:
    explicit Bobber(bool work) : work_(work) {}
    float phase = 0;
    int ticks = 0;

    dd::Routine tick() {
        for (;;) {
            co_await dd::nextFrame();
            ++ticks;
        }
    }

protected:
    void update() override {
        if (!work_) return;
        phase += world().time().deltaTime;
        gameObject().setLocalEulerAngles({0, 0, std::sin(phase) * 10});
    }

private:
    bool work_;
};

void frameLoop(benchmark::State& state, int parts) {
    const int objects = static_cast<int>(state.range(0));
    dd::World world;
    world.random().seed(1);
    for (int i = 0; i < objects; ++i) {
        std::string name = "bobber ";
        name += std::to_string(i);  // not "a" + to_string: g++ 12 warns falsely on that under -O2
        dd::GameObject& o = world.createObject(std::move(name));
        o.setLocalPosition({static_cast<float>(i % 50), static_cast<float>(i / 50), 0});
        auto& b = o.addComponent<Bobber>((parts & kUpdate) != 0);
        if (parts & kRoutine) (void)b.startRoutine(b.tick());
        if (parts & kTween)
            dd::tween::moveLocal(o, o.localPosition() + dd::Vec3{0, 1, 0},
                                 0.5f + 0.001f * static_cast<float>(i % 100),
                                 {.ease = dd::EaseType::easeInOutSine, .loop = dd::LoopType::pingPong});
    }
    world.step(kFrame);  // starts the components and the tweens
    for (auto _ : state) world.step(kFrame);

    const auto& tweens = world.system<dd::TweenSystem>();
    if ((parts & kTween) && tweens.activeCount() != objects) state.SkipWithError("tweens ended early");
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameLoop(benchmark::State& state) {
    frameLoop(state, kAll);
}
void BM_FrameLoopRoutinesOnly(benchmark::State& state) {
    frameLoop(state, kRoutine);
}
void BM_FrameLoopTweensOnly(benchmark::State& state) {
    frameLoop(state, kTween);
}

BENCHMARK(BM_FrameLoop)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoopRoutinesOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoopTweensOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
