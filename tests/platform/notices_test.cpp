#include "platform/core/notices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

using Log = std::vector<std::string>;

struct Ping {
    int n = 0;
};
struct Other {};
// A question a listener answers by filling in the field.
struct Wanted {
    std::string answer;
};

// Writes "<name>:<n>" for every Ping it hears, from its awake on.
class Listener : public Component {
public:
    Listener(Log& log, std::string name) : log_(log), name_(std::move(name)) {}

protected:
    void awake() override {
        world().system<Notices>().subscribe<Ping>(
            *this, [this](const Ping& p) { log_.push_back(name_ + ":" + std::to_string(p.n)); });
    }

private:
    Log& log_;
    std::string name_;
};

class NoticesTest : public ::testing::Test {
protected:
    Notices& notices() { return tw.world().system<Notices>(); }
    Listener& listener(const std::string& name) {
        return tw.world().createObject(name).addComponent<Listener>(log, name);
    }

    headless::TestWorld tw;
    Log log;
};

TEST_F(NoticesTest, ListenersHearTheirOwnTypeInSubscriptionOrderAndCanAnswer) {
    listener("a");
    listener("b");
    auto answer = notices().subscribe<Wanted>([](Wanted& q) { q.answer = "here"; });
    auto other = notices().subscribe<Other>([&](const Other&) { log.push_back("other"); });

    notices().publish(Ping{1});
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));
    EXPECT_EQ(notices().publish(Wanted{}).answer, "here");
    // Nobody listening is no error: the question comes back as it was asked.
    struct Unheard {
        int n = 7;
    };
    EXPECT_EQ(notices().publish(Unheard{}).n, 7);
}

TEST_F(NoticesTest, AComponentsSubscriptionEndsWhenItsObjectIsDestroyed) {
    Listener& a = listener("a");
    listener("b");
    a.gameObject().setActive(false);  // inactive listeners still hear
    notices().publish(Ping{1});

    a.gameObject().destroy();
    notices().publish(Ping{2});  // destroy is deferred: still alive this frame
    tw.step();
    // A newcomer may take the freed slot; the old subscription must not wake up in its name.
    listener("c");
    notices().publish(Ping{3});
    EXPECT_EQ(log, (Log{"a:1", "b:1", "a:2", "b:2", "b:3", "c:3"}));
}

TEST_F(NoticesTest, AComponentsSubscriptionEndsWhenItIsDestroyedAloneAndItsObjectStays) {
    Listener& a = listener("a");
    Listener& b = a.gameObject().addComponent<Listener>(log, "b");
    b.destroy();
    notices().publish(Ping{1});  // until the frame ends it still hears
    tw.step();
    notices().publish(Ping{2});
    EXPECT_EQ(log, (Log{"a:1", "b:1", "a:2"}));
}

TEST_F(NoticesTest, ATokenEndsItsSubscriptionWhenItGoesOrIsCancelled) {
    int heard = 0;
    const auto count = [&](const Ping&) { ++heard; };
    {
        auto scoped = notices().subscribe<Ping>(count);
        notices().publish(Ping{});
    }
    notices().publish(Ping{});
    EXPECT_EQ(heard, 1);

    auto token = notices().subscribe<Ping>(count);
    EXPECT_TRUE(token.active());
    auto moved = std::move(token);
    notices().publish(Ping{});
    EXPECT_EQ(heard, 2);                       // moved, not doubled
    moved = notices().subscribe<Ping>(count);  // assigning over a token ends the old subscription
    notices().publish(Ping{});
    EXPECT_EQ(heard, 3);
    moved.cancel();
    EXPECT_FALSE(moved.active());
    notices().publish(Ping{});
    EXPECT_EQ(heard, 3);
}

TEST(Notices, ATokenMayOutliveItsWorld) {
    Notices::Subscription token;
    {
        headless::TestWorld tw;
        token = tw.world().system<Notices>().subscribe<Ping>([](const Ping&) {});
        EXPECT_TRUE(token.active());
    }
    EXPECT_FALSE(token.active());
    token.cancel();
}

TEST_F(NoticesTest, AThrowingListenerIsLoggedAndTheOthersStillHear) {
    auto failing = notices().subscribe<Ping>([](const Ping&) -> void { throw std::runtime_error("broken"); });
    auto odd = notices().subscribe<Ping>([](const Ping&) -> void { throw 42; });
    listener("a");
    ::testing::internal::CaptureStderr();
    notices().publish(Ping{1});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, (Log{"a:1"}));
    EXPECT_NE(err.find("broken"), std::string::npos) << err;
    EXPECT_NE(err.find("a notice listener failed\n"), std::string::npos) << err;
}

TEST_F(NoticesTest, ChangesDuringADeliveryTakeEffectFromTheNextNotice) {
    std::optional<Notices::Subscription> later;
    std::vector<Notices::Subscription> added;
    Notices::Subscription self;
    self = notices().subscribe<Ping>([&](const Ping& p) {
        log.push_back("self:" + std::to_string(p.n));
        self.cancel();  // cancels the very handler that is running
        later.reset();  // and one that has not run yet
        added.push_back(
            notices().subscribe<Ping>([&](const Ping& q) { log.push_back("added:" + std::to_string(q.n)); }));
        if (p.n == 1) notices().publish(Ping{2});  // a new notice: it sees both changes at once
    });
    later = notices().subscribe<Ping>([&](const Ping& p) { log.push_back("later:" + std::to_string(p.n)); });

    notices().publish(Ping{1});
    notices().publish(Ping{3});
    EXPECT_EQ(log, (Log{"self:1", "added:2", "added:3"}));
}

}  // namespace
}  // namespace dd
