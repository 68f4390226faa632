/*
 * Runs a simulated ad network as a set of small state machines stepped by advance(). Calls on an
 * ad or banner mostly just record a request, which a later step turns into a timed load, an
 * AdOverlay view and handler calls; the close button is the exception and ends the show at once.
 * Callers own their ads and banners, while the network holds weak pointers and drops expired
 * entries as it steps. All full-screen ads share the single showing_ slot, so one of them is on
 * screen at a time.
 */
#include "platform/ads/ad_simulated_network_one.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/ad_overlay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dd {

namespace {
// Seconds of tolerance in time comparisons, so that rounding in the clock sums does not push a due
// event to the next step.
constexpr double kSlack = 1e-9;
const char* const kTitle = "Ad \u00b7 network 1";

// Rounds up, so 3.2 seconds left reads 4 and 0 appears only at the end. Taking the slack off first
// keeps a hair over 4 from reading 5, and max() holds a negative remainder at 0.
std::string countdownText(double remaining, bool rewarded) {
    const int s = std::max(0, static_cast<int>(std::ceil(remaining - kSlack)));
    return (rewarded ? "Reward in " : "Closes in ") + std::to_string(s);
}

// An unset handler is skipped. The local copy also outlives a clearHandlers() made from inside the
// call.
void fire(const AdObject::Handler& handler) {
    AdObject::Handler h = handler;  // the handler may replace itself
    if (h) h();
}
}  // namespace

// The game sets the request fields and advanceBanner() does the loading and drawing. show() also
// requests a load, so preload() is optional, and hide() keeps the loaded flag, so showing again
// needs no second load.
class SimulatedAdNetworkOne::Banner final : public AdBanner {
public:
    void preload() override { loadRequested = true; }
    void show(AdPosition p) override {
        loadRequested = true;
        shown = true;
        position = p;
    }
    bool isShowing(AdPosition p) const override { return shown && position == p; }
    void hide() override { shown = false; }

    bool loadRequested = false;
    bool loading = false;
    bool loaded = false;
    double loadDue = 0;
    bool shown = false;
    AdPosition position = AdPosition::Bottom;
};

// The state runs through the enum in order and returns to Idle when the show ends, or straight
// from Loading when the load does not fill. load() and show() make just the request steps; the
// rest belongs to the network's advance().
class SimulatedAdNetworkOne::Ad final : public AdObject {
public:
    enum class State { Idle, LoadRequested, Loading, Ready, ShowRequested, Showing };

    void onLoaded(Handler h) override { loaded = std::move(h); }
    void onLoadingFailed(Handler h) override { loadingFailed = std::move(h); }
    void onShown(Handler h) override { shown = std::move(h); }
    void onVideoCompleted(Handler h) override { videoCompleted = std::move(h); }
    void onClosed(Handler h) override { closed = std::move(h); }
    void clearHandlers() override { loaded = loadingFailed = shown = videoCompleted = closed = nullptr; }

    // A load while one is under way or an ad is waiting is ignored, as the SDK does.
    void load(AdType t) override {
        if (state != State::Idle) return;
        type = t;
        state = State::LoadRequested;
    }
    bool isReady() const override { return state == State::Ready; }
    void show() override {
        if (state == State::Ready)
            state = State::ShowRequested;
        else
            log::info("network 1: show with no ad loaded; nothing shown");
    }

    State state = State::Idle;
    AdType type = AdType::Rewarded;
    double loadDue = 0;
    Handler loaded, loadingFailed, shown, videoCompleted, closed;
};

SimulatedAdNetworkOne::SimulatedAdNetworkOne(World& world)
    : world_(world), settings_(AdNetworkSettings::read(world, "adNetworkOne", "appRegistration")) {
    if (settings_.registration.empty())
        log::warn("network 1 has no app registration in the settings; it serves no ads");
    interstitial_ = std::make_shared<Ad>();
    interstitial_->type = AdType::Automatic;
    // Listed with the game's ads so the same loops step it; interstitial_ keeps it alive, so this
    // weak entry does not expire.
    ads_.push_back(interstitial_);
}

SimulatedAdNetworkOne::~SimulatedAdNetworkOne() = default;

float SimulatedAdNetworkOne::bannerHeight(Vec2 window) const {
    return AdOverlay::bannerHeight(window);
}

std::shared_ptr<AdBanner> SimulatedAdNetworkOne::createBanner() {
    auto banner = std::make_shared<Banner>();
    banners_.push_back({banner, {}, AdPosition::Bottom});
    return banner;
}

// Returns the network's own interstitial even when nothing is shown, so the caller can set
// handlers on it. The type must equal the one it was loaded with, or the request is only logged.
std::shared_ptr<AdObject> SimulatedAdNetworkOne::showInterstitial(AdType type) {
    if (interstitial_->isReady() && interstitial_->type == type)
        interstitial_->show();
    else
        log::info("network 1: no interstitial loaded; nothing shown");
    return interstitial_;
}

std::shared_ptr<AdObject> SimulatedAdNetworkOne::createAd() {
    auto ad = std::make_shared<Ad>();
    ads_.push_back(ad);
    return ad;
}

std::optional<ObjectId> SimulatedAdNetworkOne::fullScreen() const {
    if (!showing_) return std::nullopt;
    return showing_->view;
}

bool SimulatedAdNetworkOne::fill() {
    // Always draw, so the random sequence does not depend on the settings.
    const float r = world_.random().value();
    if (settings_.registration.empty()) return false;
    // At a rate of 0.9 a draw of 0.5 fills and 0.95 does not. A rate of 1 fills whatever was
    // drawn.
    return settings_.fillRate >= 1 || r < settings_.fillRate;
}

// The wait starts at the step that sees the request, not at the load() call: seen at 10.0 with
// loadSeconds 1.5, it is due at 11.5. A load time of 0 finishes in the same step.
void SimulatedAdNetworkOne::advanceLoad(Ad& ad, double now) {
    if (ad.state == Ad::State::LoadRequested) {
        ad.state = Ad::State::Loading;
        ad.loadDue = now + settings_.loadSeconds;
    }
    if (ad.state != Ad::State::Loading || now + kSlack < ad.loadDue) return;
    // The state changes before the handler runs, so a loaded handler can call show() and a failed
    // one can call load() and be accepted.
    if (fill()) {
        ad.state = Ad::State::Ready;
        fire(ad.loaded);
    } else {
        ad.state = Ad::State::Idle;
        fire(ad.loadingFailed);
    }
}

void SimulatedAdNetworkOne::startShow(const std::shared_ptr<Ad>& ad, double now) {
    // The second test also catches full-screen ads opened by others through AdOverlay. The ad goes
    // back to Ready, so the refused show does not use it up.
    if (showing_ || AdOverlay::fullScreenShowing(world_)) {
        ad->state = Ad::State::Ready;
        log::info("network 1: another ad is on screen; nothing shown");
        return;
    }
    const bool rewarded = ad->type == AdType::Rewarded;
    // The close callback carries this number, so one left over from an earlier view cannot end the
    // show now on screen.
    const std::uint64_t serial = ++showSerial_;
    const ObjectId view = AdOverlay::openFullScreen(
        world_, kTitle, rewarded ? "Rewarded video" : "Interstitial", rewarded, [this, serial] {
            if (showing_ && showing_->serial == serial) endShow(false);
        });
    const double length = rewarded ? settings_.videoSeconds : settings_.interstitialSeconds;
    showing_ = Showing{ad, view, now + length, rewarded, serial};
    ad->state = Ad::State::Showing;
    AdOverlay::refresh(world_, view, countdownText(length, rewarded));
    fire(ad->shown);
}

// Needs showing_ to be set. It is copied and reset before anything else, so handlers run with the
// slot already free.
void SimulatedAdNetworkOne::endShow(bool completed) {
    const Showing s = *showing_;
    showing_.reset();
    AdOverlay::close(world_, s.view);
    auto ad = s.ad.lock();
    // The owner dropped the ad while it was showing: the view is closed, but there are no handlers
    // left to call.
    if (!ad) return;
    // load() is ignored in any state but Idle, so this must come before the handlers for them to
    // load the next ad.
    ad->state = Ad::State::Idle;
    // Closing a video early forfeits it: the completion notice never comes.
    if (completed && s.rewarded) fire(ad->videoCompleted);
    fire(ad->closed);
}

void SimulatedAdNetworkOne::advanceBanner(BannerEntry& entry, double now) {
    auto banner = entry.banner.lock();
    if (!banner) {
        AdOverlay::close(world_, entry.strip);
        entry.strip = {};
        return;
    }
    if (banner->loadRequested && !banner->loaded && !banner->loading) {
        banner->loading = true;
        banner->loadDue = now + settings_.loadSeconds;
    }
    if (banner->loading && now + kSlack >= banner->loadDue) {
        // After a miss loadRequested is still set, so the next step starts another full wait.
        banner->loading = false;
        banner->loaded = fill();  // a banner that did not fill tries again
    }
    const bool visible = banner->shown && banner->loaded;
    const bool open = AdOverlay::isOpen(world_, entry.strip);
    // A strip is not moved in place. Going from Bottom to Top, this step closes it and the next
    // one opens it at the top.
    if (open && (!visible || entry.stripPosition != banner->position)) {
        AdOverlay::close(world_, entry.strip);
        entry.strip = {};
    } else if (visible && !open) {
        entry.strip = AdOverlay::openBanner(world_, std::string(kTitle) + " \u00b7 banner",
                                            banner->position == AdPosition::Top);
        entry.stripPosition = banner->position;
    } else if (open) {
        // A strip has no countdown; this call is for refitting its canvas to the current screen.
        AdOverlay::refresh(world_, entry.strip, {});
    }
}

void SimulatedAdNetworkOne::advance(World& world) {
    const double now = world.time().realTime;

    // The network keeps its own interstitial loaded, retrying after a miss.
    if (interstitial_->state == Ad::State::Idle) interstitial_->load(AdType::Automatic);

    // Handlers may create or release ads. Looping over this separate list of owning pointers keeps
    // each ad alive for the step and leaves the loop untouched when createAd() adds to ads_.
    std::vector<std::shared_ptr<Ad>> live;
    ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](const auto& w) { return w.expired(); }),
               ads_.end());
    for (const auto& w : ads_) live.push_back(w.lock());
    for (const auto& ad : live) advanceLoad(*ad, now);
    // Runs after all loads have advanced, so a show() made in a loaded handler opens in this same
    // step.
    for (const auto& ad : live)
        if (ad->state == Ad::State::ShowRequested) startShow(ad, now);

    if (showing_) {
        if (!AdOverlay::isOpen(world_, showing_->view)) {
            endShow(false);  // the view went away under us
        } else if (now + kSlack >= showing_->endsAt) {
            endShow(true);
        } else {
            AdOverlay::refresh(world_, showing_->view,
                               countdownText(showing_->endsAt - now, showing_->rewarded));
        }
    }

    for (std::size_t i = 0; i < banners_.size(); ++i) advanceBanner(banners_[i], now);
    // Erased only after advanceBanner() has closed the strips of expired banners; the entry holds
    // the strip's id, so erasing first would leave the strip on screen.
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                  [](const BannerEntry& e) { return e.banner.expired(); }),
                   banners_.end());
}

}  // namespace dd
