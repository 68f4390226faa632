/*
 * Reads one ad network's group from the world's Settings into a struct that already holds the
 * defaults. Each field is checked alone, so one bad value is logged and skipped while the others
 * still load.
 */
#include "platform/ads/ad_settings.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/settings.h"

namespace dd {

namespace {
// `out` brings the default in and is written only by a finite number of zero or more. An absent
// field leaves it without a warning; -1 or a string leaves it with one, so loadSeconds would stay
// 1.5.
void readSeconds(const Json& group, const std::string& section, const char* field, double& out) {
    auto it = group.find(field);
    if (it == group.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        log::warn("setting \"" + section + "." + field + "\" is not a number of seconds; using " +
                  std::to_string(out));
        return;
    }
    out = it->get<double>();
}
}  // namespace

AdNetworkSettings AdNetworkSettings::read(World& world, const std::string& section,
                                          const std::string& registrationField) {
    AdNetworkSettings s;
    const auto group = Settings::of(world).get(section);
    if (!group || !group->is_object()) {
        log::warn("setting \"" + section + "\" is missing; ad network without registration");
        return s;
    }
    if (auto it = group->find(registrationField); it != group->end()) {
        if (it->is_string())
            s.registration = it->get<std::string>();
        else
            log::warn("setting \"" + section + "." + registrationField + "\" is not a string");
    }
    if (auto it = group->find("fillRate"); it != group->end()) {
        // Both ends of the range are accepted. A NaN fails the comparisons and so keeps the
        // default.
        if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 1)
            s.fillRate = it->get<double>();
        else
            log::warn("setting \"" + section + ".fillRate\" is not a chance between 0 and 1; using " +
                      std::to_string(s.fillRate));
    }
    readSeconds(*group, section, "loadSeconds", s.loadSeconds);
    readSeconds(*group, section, "videoSeconds", s.videoSeconds);
    readSeconds(*group, section, "interstitialSeconds", s.interstitialSeconds);
    return s;
}

}  // namespace dd
