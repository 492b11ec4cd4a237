// The progress meter's steps on their way to a meter that repaints at every call: gathered so
// that it repaints at most once every 30 ms, with nothing lost at a new caption.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "shell/Uhost.h"
#include "tests/support/FakeForms.h"

namespace {

using Clock = MeterThrottle::Clock;
using std::chrono::milliseconds;

TEST(MeterThrottle, PassesStepsOnOncePerInterval) {
    const Clock::time_point t0{};
    MeterThrottle throttle;
    throttle.Painted(t0);
    struct Row {
        int ms, n, passed; // time since painting, step, what goes to the meter
    } rows[] = {
        {1, 1, 0},   {10, 1, 0}, {29, 1, 0}, // within the interval of the painting
        {30, 1, 4},                          // the interval is over: all four at once
        {31, 1, 0},  {59, 2, 0}, {60, 5, 8}, // the next interval starts at the last painting
        {200, 0, 0},                         // no step, nothing to paint
        {200, 3, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ms);
        EXPECT_EQ(throttle.Step(r.n, t0 + milliseconds(r.ms)), r.passed);
    }
    EXPECT_EQ(throttle.TakePending(), 0);
    EXPECT_EQ(throttle.Step(7, t0 + milliseconds(201)), 0);
    EXPECT_EQ(throttle.TakePending(), 7);
    EXPECT_EQ(throttle.TakePending(), 0);
    // A new painting forgets the steps gathered for the old range.
    EXPECT_EQ(throttle.Step(2, t0 + milliseconds(202)), 0);
    throttle.Painted(t0 + milliseconds(203));
    EXPECT_EQ(throttle.TakePending(), 0);
    // Steps that would overflow are held at the largest count.
    EXPECT_EQ(throttle.Step(INT_MAX, t0 + milliseconds(204)), 0);
    EXPECT_EQ(throttle.Step(5, t0 + milliseconds(300)), INT_MAX);
}

// The program's meter repaints at every call; the scripted host records what reaches it.
class RepaintingHost : public ScriptedHost {
public:
    bool MeterRepaints() const override { return true; }
};

int Sum(const std::vector<int>& steps) {
    int sum = 0;
    for (int n : steps)
        if (n > 0) sum += n;
    return sum;
}

TEST(MeterThrottle, TheHubGathersStepsForARepaintingMeter) {
    RepaintingHost host;
    ShowMeter("Analisi");
    StepMeter(-3000);
    for (int i = 0; i < 3000; ++i)
        StepMeter(1);
    // However fast the loop ran, the range came first and no step was lost or added; the ones
    // still gathered reach the meter before its next caption.
    ASSERT_FALSE(host.steps.empty());
    EXPECT_EQ(host.steps.front(), -3000);
    EXPECT_LT(host.steps.size(), 3001u);
    EXPECT_LE(Sum(host.steps), 3000);
    ShowMeter("Verifiche statiche locali dei setti");
    EXPECT_EQ(Sum(host.steps), 3000);
    EXPECT_EQ(host.meter,
              (std::vector<std::string>{"Analisi", "Verifiche statiche locali dei setti"}));
    // A closing meter is not stepped again.
    StepMeter(2);
    const size_t before = host.steps.size();
    ShowMeter("");
    EXPECT_EQ(host.steps.size(), before);
}

TEST(MeterThrottle, AMeterThatDoesNotRepaintGetsEveryStep) {
    ScriptedHost host;
    ShowMeter("Analisi");
    StepMeter(-3);
    for (int i = 0; i < 3; ++i)
        StepMeter(1);
    StepMeter(0);
    EXPECT_EQ(host.steps, (std::vector<int>{-3, 1, 1, 1, 0}));
}

// Work that steps the meter from inside takes the part of the range its command gave it: no
// more, however many steps it makes, and the rest when it ends; outside a part it steps nothing.
TEST(MeterShare, StepsWithinItsPartOfTheRange) {
    struct Row {
        const char* name;
        int part, stepped;
        std::vector<int> steps; // what reaches the meter
    } rows[] = {
        {"fewer steps than its part", 4, 2, {1, 1, 2}},
        {"as many", 3, 3, {1, 1, 1}},
        {"more", 2, 5, {1, 1}},
        {"an empty part", 0, 3, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScriptedHost host;
        {
            const MeterShare share(r.part);
            for (int i = 0; i < r.stepped; ++i) StepShare();
        }
        StepShare();
        EXPECT_EQ(host.steps, r.steps);
    }
    // A part inside a part is taken out of it: the inner one's rest before the outer one goes
    // on, and the two together no further than the outer one.
    ScriptedHost host;
    {
        const MeterShare outer(5);
        StepShare();
        {
            const MeterShare inner(3);
            StepShare();
        }
        StepShare();
        StepShare();
    }
    EXPECT_EQ(host.steps, (std::vector<int>{1, 1, 2, 1}));
}

} // namespace
