/*
 * Keeps one list of shared entries per notice type and calls them in order. Subscription tokens
 * hold only weak references to their entries, so they can outlast the lists. Cancelling just
 * clears the live flag; dead entries, including those whose owner's lifeline expired, are dropped
 * when the type is next subscribed to or after a delivery.
 */
#include "platform/core/notices.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace dd {

struct Notices::Subscription::Entry {
    // Empty means a token controls the entry; an expired pointer means the owner is gone.
    std::optional<std::weak_ptr<const bool>> owner;
    Handler handler;
    bool live = true;
};

Notices::Subscription& Notices::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The subscription held so far must end first, or its entry would stay live with no token
        // to cancel it.
        cancel();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void Notices::Subscription::cancel() {
    // The handler stays until the list is pruned: it may be the one running right now.
    if (auto entry = entry_.lock()) entry->live = false;
    entry_.reset();
}

bool Notices::Subscription::active() const {
    const auto entry = entry_.lock();
    return entry && entry->live;
}

std::weak_ptr<const bool> Notices::lifelineOf(const Component& owner) {
    return owner.lifeline_;
}

std::shared_ptr<Notices::Subscription::Entry> Notices::add(std::type_index type,
                                                           std::optional<std::weak_ptr<const bool>> owner,
                                                           Handler handler) {
    auto& entries = byType_[type];
    prune(entries);
    entries.push_back(
        std::make_shared<Subscription::Entry>(Subscription::Entry{std::move(owner), std::move(handler)}));
    return entries.back();
}

bool Notices::heard(const Subscription::Entry& entry) {
    return entry.live && (!entry.owner || !entry.owner->expired());
}

void Notices::prune(std::vector<std::shared_ptr<Subscription::Entry>>& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return !heard(*e); }),
                  entries.end());
}

void Notices::deliver(std::type_index type, void* notice) {
    auto it = byType_.find(type);
    if (it == byType_.end()) return;
    // A snapshot: handlers may subscribe, cancel or publish while it runs.
    const std::vector<std::shared_ptr<Subscription::Entry>> entries = it->second;
    for (const auto& entry : entries) {
        // Checked again per entry, as an earlier handler in this delivery may have cancelled it.
        if (!heard(*entry)) continue;
        try {
            entry->handler(notice);
        } catch (const std::exception& e) {
            log::error(std::string("a notice listener failed: ") + e.what());
        } catch (...) {
            log::error("a notice listener failed");
        }
    }
    // Looks the type up again: a handler subscribing to a new type may have rehashed the map and
    // invalidated the iterator.
    prune(byType_[type]);
}

}  // namespace dd
