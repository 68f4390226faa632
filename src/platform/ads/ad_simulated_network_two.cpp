/*
 * Runs a simulated ad network around two named placements that load themselves again after each
 * show or miss. A valid initialize() has to come first, since until then nothing loads and every
 * show is refused. Showing and closing change the state at once, but listeners hear of it only
 * through the notices_ queue, which advance() empties at its end. The showing_ slot ties the open
 * view to its placement and its end time.
 */
#include "platform/ads/ad_simulated_network_two.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ads/ad_overlay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dd {

namespace {
// Seconds by which the clock may fall short of a deadline and still count as having reached it.
constexpr double kSlack = 1e-9;
const char* const kTitle = "Ad \u00b7 network 2";

bool validGameId(const std::string& id) {
    // The unsigned char parameter matters: isdigit() is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes. "1234567" passes and "123456" does not.
    return id.size() == 7 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

// With 0.4 seconds left it reads 1; a time already past reads 0.
std::string countdownText(double remaining, bool rewarded) {
    const int s = std::max(0, static_cast<int>(std::ceil(remaining - kSlack)));
    return (rewarded ? "Reward in " : "Closes in ") + std::to_string(s);
}
}  // namespace

const char* toString(AdShowResult result) {
    switch (result) {
        case AdShowResult::Failed:
            return "failed";
        case AdShowResult::Skipped:
            return "skipped";
        case AdShowResult::Finished:
            return "finished";
    }
    return "unknown";
}

SimulatedAdNetworkTwo::SimulatedAdNetworkTwo(World& world)
    : world_(world), settings_(AdNetworkSettings::read(world, "adNetworkTwo", "gameId")) {
    // placements_ is filled only here, so pointers from find() stay valid for the network's
    // lifetime.
    placements_.push_back({std::string(kDefaultPlacement), false});
    placements_.push_back({std::string(kRewardedPlacement), true});
}

SimulatedAdNetworkTwo::~SimulatedAdNetworkTwo() = default;

// Null and repeated listeners are ignored, so a notice reaches each one once. The pointers are not
// owned: a listener must be removed before it is destroyed.
void SimulatedAdNetworkTwo::addListener(AdNetworkTwoListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void SimulatedAdNetworkTwo::removeListener(AdNetworkTwoListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Once it has succeeded, further calls do nothing. A bad id leaves initialized_ false, so a later
// call with a valid one still works.
void SimulatedAdNetworkTwo::initialize(const std::string& gameId) {
    if (initialized_) return;
    if (!validGameId(gameId)) {
        log::warn("network 2: game id \"" + gameId + "\" is not seven digits; no ads");
        post([](AdNetworkTwoListener& l) { l.onAdError("initialisation failed: invalid game id"); });
        return;
    }
    initialized_ = true;
}

SimulatedAdNetworkTwo::Placement* SimulatedAdNetworkTwo::find(const std::string& name) {
    for (auto& p : placements_)
        if (p.name == name) return &p;
    return nullptr;
}

const SimulatedAdNetworkTwo::Placement* SimulatedAdNetworkTwo::find(const std::string& name) const {
    for (const auto& p : placements_)
        if (p.name == name) return &p;
    return nullptr;
}

bool SimulatedAdNetworkTwo::placementReady(const std::string& placement) const {
    const Placement* p = find(placement);
    return initialized_ && p && p->state == Placement::State::Ready;
}

// Queues the reason first and then a Failed finish, so a listener waiting for the end of a show
// gets one even when it never began. The strings are captured by value because the notices run
// after this call has returned.
void SimulatedAdNetworkTwo::refuse(const std::string& placement, const std::string& why) {
    post([why](AdNetworkTwoListener& l) { l.onAdError(why); });
    post([placement](AdNetworkTwoListener& l) { l.onAdFinished(placement, AdShowResult::Failed); });
}

void SimulatedAdNetworkTwo::showPlacement(const std::string& placement) {
    Placement* p = find(placement);
    if (!p) return refuse(placement, "unknown placement " + placement);
    if (!placementReady(placement)) return refuse(placement, "placement " + placement + " is not ready");
    // The placement is still Ready after this refusal, so it can be shown once the screen is free.
    if (showing_ || AdOverlay::fullScreenShowing(world_)) return refuse(placement, "another ad is on screen");

    // Matched in the close callback, so a press belonging to an earlier view does not skip the
    // current ad.
    const std::uint64_t serial = ++showSerial_;
    const ObjectId view = AdOverlay::openFullScreen(
        world_, kTitle, p->rewarded ? "Rewarded video" : "Interstitial", p->rewarded, [this, serial] {
            if (showing_ && showing_->serial == serial) endShow(AdShowResult::Skipped);
        });
    const double length = p->rewarded ? settings_.videoSeconds : settings_.interstitialSeconds;
    // A rewarded show opened at 20.0 with videoSeconds 6 ends at 26.0.
    showing_ = Showing{placement, view, world_.time().realTime + length, p->rewarded, serial};
    p->state = Placement::State::Showing;
    AdOverlay::refresh(world_, view, countdownText(length, p->rewarded));
    post([placement](AdNetworkTwoListener& l) { l.onAdStarted(placement); });
}

std::optional<ObjectId> SimulatedAdNetworkTwo::fullScreen() const {
    if (!showing_) return std::nullopt;
    return showing_->view;
}

void SimulatedAdNetworkTwo::endShow(AdShowResult result) {
    // Copied because the reset destroys the original, and the notice below still needs the
    // placement name when it runs later. The caller must make sure showing_ is set.
    const Showing s = *showing_;
    showing_.reset();
    AdOverlay::close(world_, s.view);
    if (Placement* p = find(s.placement)) p->state = Placement::State::Idle;  // loads the next one
    post([s, result](AdNetworkTwoListener& l) { l.onAdFinished(s.placement, result); });
}

void SimulatedAdNetworkTwo::post(std::function<void(AdNetworkTwoListener&)> notice) {
    notices_.push_back(std::move(notice));
}

void SimulatedAdNetworkTwo::deliver() {
    std::vector<std::function<void(AdNetworkTwoListener&)>> notices;
    notices.swap(notices_);  // what listeners cause now is delivered next step
    for (const auto& notice : notices) {
        // A listener may add or remove listeners while being called, so each notice walks its own
        // copy. The lookup in listeners_ then skips one that was removed earlier in the same round
        // and may no longer exist.
        const std::vector<AdNetworkTwoListener*> listeners = listeners_;
        for (AdNetworkTwoListener* l : listeners)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) notice(*l);
    }
}

void SimulatedAdNetworkTwo::advance(World& world) {
    const double now = world.time().realTime;
    if (initialized_) {
        for (auto& p : placements_) {
            // An Idle placement goes on to the due check below, so a load time of 0 completes in
            // this step.
            if (p.state == Placement::State::Idle) {
                p.state = Placement::State::Loading;
                p.loadDue = now + settings_.loadSeconds;
            }
            if (p.state != Placement::State::Loading || now + kSlack < p.loadDue) continue;
            // Always draw, so the random sequence does not depend on the settings.
            const float r = world_.random().value();
            if (settings_.fillRate >= 1 || r < settings_.fillRate) {
                p.state = Placement::State::Ready;
                post([name = p.name](AdNetworkTwoListener& l) { l.onAdReady(name); });
            } else {
                // The next step sees Idle and starts a new full wait; listeners are not told about
                // the miss.
                p.state = Placement::State::Idle;  // no fill: try again
            }
        }
    }

    if (showing_) {
        // Three endings are told apart: a lost view is Failed, the close button gives Skipped, and
        // a countdown that runs out gives Finished.
        if (!AdOverlay::isOpen(world_, showing_->view)) {
            endShow(AdShowResult::Failed);  // the view went away under us
        } else if (now + kSlack >= showing_->endsAt) {
            endShow(AdShowResult::Finished);
        } else {
            AdOverlay::refresh(world_, showing_->view,
                               countdownText(showing_->endsAt - now, showing_->rewarded));
        }
    }

    // Comes last, so notices queued by the loads and the show above go out in this step. It also
    // runs before initialisation, or the invalid id error would not reach the listeners.
    deliver();
}

}  // namespace dd
