// Runtime benchmarks. Each compares against a bare baseline measured in the same run and reports
// the ratio as a counter ("x_baseline"); goals are in the counter names' comments below.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <queue>
#include <vector>

#include "AllocCounter.hpp"
#include "engine/Registry.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scheduler.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class Adder : public engine::Component {
public:
    double sum = 0;
    [[gnu::noinline]] void update() override { sum += 1.0; }
    void Fire() { sum += 1.0; }
};
STEPPE_COMPONENT(Adder).op("Fire", &Adder::Fire);

// One frame of 10,000 enabled components whose update adds a number, against a plain loop of
// virtual calls over a vector of the same objects. Goal: ≤ 2× and 0 allocations per frame.
void BM_Frame10kComponents(benchmark::State& state) {
    engine::Runtime rt;
    std::vector<engine::Component*> plain;
    for (int i = 0; i < 10000; ++i) plain.push_back(rt.create_object("o")->add_component<Adder>());
    for (int i = 0; i < 3; ++i) rt.step(1.0 / 60);  // start, warm

    double ours = 0, base = 0;
    std::uint64_t frames = 0;
    const std::uint64_t allocs_before = bench::allocations();
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt.step(1.0 / 60);
        ours += seconds_since(t0);
        auto t1 = Clock::now();
        for (auto& p : plain) p->update();
        benchmark::ClobberMemory();
        base += seconds_since(t1);
        ++frames;
    }
    const std::uint64_t allocs = bench::allocations() - allocs_before;
    state.counters["ns_per_frame"] = ours / frames * 1e9;
    state.counters["baseline_ns"] = base / frames * 1e9;
    state.counters["x_baseline"] = ours / base;  // goal <= 2
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;  // goal 0
}
BENCHMARK(BM_Frame10kComponents)->Unit(benchmark::kMicrosecond);

// 10,000 repeating calls at 0.1 s stepped for 10 simulated seconds (100,000 firings), against a
// bare std::priority_queue of the same events. Goals: ≤ 100 ns per firing, ≤ 3× the queue.
void BM_Scheduler10kRepeating(benchmark::State& state) {
    double ours = 0, base = 0;
    std::uint64_t firings = 0, base_firings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>();
        std::vector<Adder*> adders;
        for (int i = 0; i < 10000; ++i) {
            auto* a = rt->create_object("o")->add_component<Adder>();
            a->set_enabled(false);  // only the scheduler works
            a->invoke_repeating(&Adder::Fire, 0.1 * (i % 100) / 100.0, 0.1);
            adders.push_back(a);
        }
        state.ResumeTiming();
        // The scheduler alone, stepped as the frame loop steps it (step 5 of a frame).
        auto t0 = Clock::now();
        double clock = 0;
        for (int f = 0; f < 600; ++f) {
            clock += 1.0 / 60;
            rt->scheduler().run_due(engine::Scheduler::Clock::Scaled, clock);
        }
        ours += seconds_since(t0);
        for (auto* a : adders) firings += static_cast<std::uint64_t>(a->sum);

        struct Event {
            double due;
            std::uint64_t seq;
            Adder* target;
            bool operator>(const Event& o) const { return due != o.due ? due > o.due : seq > o.seq; }
        };
        std::priority_queue<Event, std::vector<Event>, std::greater<>> queue;
        std::uint64_t seq = 0;
        for (int i = 0; i < 10000; ++i) queue.push({0.1 * (i % 100) / 100.0, seq++, adders[i]});
        auto t1 = Clock::now();
        double now = 0;
        for (int f = 0; f < 600; ++f) {
            now += 1.0 / 60;
            while (queue.top().due <= now + 1e-9) {
                Event e = queue.top();
                queue.pop();
                e.target->Fire();
                ++base_firings;
                queue.push({e.due + 0.1, seq++, e.target});
            }
        }
        base += seconds_since(t1);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["ns_per_firing"] = ours / firings * 1e9;  // goal <= 100
    state.counters["baseline_ns_per_firing"] = base / base_firings * 1e9;
    state.counters["x_baseline"] = (ours / firings) / (base / base_firings);  // goal <= 3
}
BENCHMARK(BM_Scheduler10kRepeating)->Unit(benchmark::kMillisecond)->Iterations(3);

class Waiter : public engine::Component {
public:
    std::uint64_t resumes = 0;
    engine::Routine Loop() {
        for (;;) {
            ++resumes;
            co_await engine::next_frame();
        }
    }
};
STEPPE_COMPONENT(Waiter);

// 10,000 routines each waiting one frame, resumed. Goals: ≤ 20 ns per resume, no allocation per wait.
void BM_Routines10kNextFrame(benchmark::State& state) {
    engine::Runtime rt;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 10000; ++i) {
        auto* w = rt.create_object("w")->add_component<Waiter>();
        w->set_enabled(false);  // routines keep running on a disabled component
        w->start_routine(w->Loop());
        waiters.push_back(w);
    }
    rt.step(1.0 / 60);
    auto count = [&] {
        std::uint64_t n = 0;
        for (auto* w : waiters) n += w->resumes;
        return n;
    };
    const std::uint64_t resumes_before = count();
    const std::uint64_t allocs_before = bench::allocations();
    double ours = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt.step(1.0 / 60);
        ours += seconds_since(t0);
    }
    const std::uint64_t resumes = count() - resumes_before;
    state.counters["ns_per_resume"] = ours / resumes * 1e9;  // goal <= 20 (frame overhead included)
    state.counters["allocs_per_wait"] = static_cast<double>(bench::allocations() - allocs_before) / resumes;  // goal 0
}
BENCHMARK(BM_Routines10kNextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
