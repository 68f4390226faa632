#include "duel/dot_stream_clock.h"

namespace dd {

namespace {
// Game time is summed a frame at a time: a step due at the very moment may read a hair early.
constexpr double kSlack = 1e-6;
}  // namespace

double DotStreamClock::ownFrame() const {
    const int rate = room_.world().time().targetFrameRate;
    return 1.0 / (rate > 0 ? rate : 60);
}

void DotStreamClock::begin(std::size_t dots) {
    due_ = room_.world().time().time;
    const double ownTime = static_cast<double>(dots) * (ownFrame() + kGap);
    hurry_.boost(static_cast<float>(ownTime / kHurried));
}

void DotStreamClock::end() {
    hurry_.boost(0);
}

Routine DotStreamClock::leave() {
    if (hurry_.hurried()) {
        co_await untilDue();
        co_return;
    }
    co_await endOfFrame();
    due_ = room_.world().time().time;
}

Routine DotStreamClock::fly() {
    if (hurry_.hurried()) co_return;
    co_await endOfFrame();
}

Routine DotStreamClock::rest() {
    if (hurry_.hurried()) {
        due_ += ownFrame() + kGap;
        co_await untilDue();
        co_return;
    }
    co_await seconds(kGap);
    due_ = room_.world().time().time;
}

Routine DotStreamClock::untilDue() {
    const auto due = [this] { return room_.world().time().time >= due_ - kSlack; };
    if (due()) co_return;
    auto arrived = waitUntil(due);
    co_await arrived;
}

}  // namespace dd
