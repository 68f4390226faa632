#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace dd::test {

// Appends "name:hook" to a shared log on every life-cycle call so a test can check the order, and
// runs an optional action after each hook (the action sees the hook's name).
class Recorder : public Component {
public:
    using Action = std::function<void(Recorder& self, std::string_view hook)>;

    Recorder(std::vector<std::string>& log, std::string name, Action action = {})
        : log_(log), name_(std::move(name)), action_(std::move(action)) {}

    void note(std::string_view what) { log_.push_back(name_ + ":" + std::string(what)); }
    const std::string& name() const { return name_; }
    int updates = 0;

protected:
    void awake() override { hook("awake"); }
    void onEnable() override { hook("onEnable"); }
    void start() override { hook("start"); }
    void update() override {
        ++updates;
        hook("update");
    }
    void onDisable() override { hook("onDisable"); }
    void onDestroy() override { hook("onDestroy"); }

private:
    void hook(std::string_view what) {
        note(what);
        if (action_) action_(*this, what);
    }

    std::vector<std::string>& log_;
    std::string name_;
    Action action_;
};

}  // namespace dd::test
