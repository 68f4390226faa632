/*
 * Keeps a duplicate-free listener list and calls it synchronously, from showPlacement when
 * finishWith is set, otherwise when the test calls finish or error.
 */
#include "platform/testing/ad_fake_network_two.h"

#include <algorithm>

namespace dd {

void FakeAdNetworkTwo::addListener(AdNetworkTwoListener* listener) {
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void FakeAdNetworkTwo::removeListener(AdNetworkTwoListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void FakeAdNetworkTwo::initialize(const std::string& id) {
    initializations.push_back(id);
    initialized = true;
}

void FakeAdNetworkTwo::finish(const std::string& placement, AdShowResult result) {
    // A callback may add or remove listeners, which would invalidate iterators into the live
    // vector; one removed mid-round is still called.
    const auto copy = listeners;
    for (AdNetworkTwoListener* l : copy) l->onAdFinished(placement, result);
}

void FakeAdNetworkTwo::error(const std::string& message) {
    const auto copy = listeners;
    for (AdNetworkTwoListener* l : copy) l->onAdError(message);
}

void FakeAdNetworkTwo::showPlacement(const std::string& placement) {
    shows.push_back(placement);
    // Without a preset result the show is only recorded; onAdStarted is not sent either.
    if (!finishWith) return;
    const auto copy = listeners;
    for (AdNetworkTwoListener* l : copy) l->onAdStarted(placement);
    finish(placement, *finishWith);
}

}  // namespace dd
