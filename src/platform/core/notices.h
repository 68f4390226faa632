#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_system.h"

namespace dd {

class Component;
class World;

// Typed notices from a lower layer to whoever listens above it, reached as world.system<Notices>().
// A notice is any struct; the publisher names only the struct, never a listener:
//
//     struct GoldChanged {};                                        // lower layer
//     notices.subscribe<GoldChanged>(*this, [this](const GoldChanged&) { setGold(); });  // upper
//     notices.publish(GoldChanged{});                               // lower layer
//
// Delivery is synchronous, on the frame thread, in subscription order. Handlers get the notice by
// reference and publish returns it afterwards, so a notice can carry a question a listener answers
// (a field it fills in). A handler that throws is logged and the others still run. Subscriptions made
// during a delivery first hear the next notice.
class Notices : public FrameSystem {
public:
    explicit Notices(World&) {}

    // Ends a subscription when it goes out of scope (or on cancel). Safe to outlive the world.
    class [[nodiscard]] Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { cancel(); }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        void cancel();
        bool active() const;

    private:
        friend class Notices;
        struct Entry;
        explicit Subscription(std::weak_ptr<Entry> entry) : entry_(std::move(entry)) {}
        std::weak_ptr<Entry> entry_;
    };

    // Heard until the token ends.
    template <class N>
    Subscription subscribe(std::function<void(N&)> handler) {
        return Subscription(add(typeid(N), std::nullopt, wrap(std::move(handler))));
    }
    // Heard until the owner goes with its object or alone (at the end of the frame it was destroyed in,
    // when the owner's onDestroy has run), whether or not the owner is enabled meanwhile.
    template <class N>
    void subscribe(const Component& owner, std::function<void(N&)> handler) {
        add(typeid(N), lifelineOf(owner), wrap(std::move(handler)));
    }

    template <class N>
    N publish(N notice) {
        deliver(typeid(N), &notice);
        return notice;
    }

    void advance(World&) override {}

private:
    using Handler = std::function<void(void*)>;

    template <class N>
    static Handler wrap(std::function<void(N&)> handler) {
        return [handler = std::move(handler)](void* notice) { handler(*static_cast<N*>(notice)); };
    }
    static std::weak_ptr<const bool> lifelineOf(const Component& owner);
    // `owner`: the lifeline of the owning component; none for a token's subscription.
    std::shared_ptr<Subscription::Entry> add(std::type_index type,
                                             std::optional<std::weak_ptr<const bool>> owner, Handler handler);
    void deliver(std::type_index type, void* notice);
    static bool heard(const Subscription::Entry& entry);
    static void prune(std::vector<std::shared_ptr<Subscription::Entry>>& entries);

    std::unordered_map<std::type_index, std::vector<std::shared_ptr<Subscription::Entry>>> byType_;
};

}  // namespace dd
