/*
 * Keeps a saved meter that wins and videos raise up to full, and draws a locked skin as its gift.
 * open() holds the drawn gift in processGiftId_, whose first is 0 while it can be claimed and -1
 * once settled. claim() and decline() settle it and empty the meter.
 */
#include "rewards/gift_meter.h"

#include <algorithm>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace dd {

namespace {
constexpr const char* kKey = "ProcessGiftAccumulation";
// A win adds kWinPoints + (u mod kWinSpread) with u uniform in 0..kWinRoll - 1.
constexpr int kWinPoints = 8;
constexpr int kWinSpread = 5;
constexpr int kWinRoll = 10000;
}  // namespace

int GiftMeter::value() const {
    if (!SaveGame::instance) return 0;
    const int stored = SaveGame::instance->getKey(kKey, 0);
    const int value = std::clamp(stored, 0, full);
    // Only the reading is clamped; the save keeps its number until the next store().
    if (value != stored)
        log::warn("GiftMeter: stored gift meter " + std::to_string(stored) + " is outside 0..100; reading " +
                  std::to_string(value));
    return value;
}

// Needs a save: callers check the instance first.
void GiftMeter::store(int value) const {
    SaveGame::instance->setKey(value, kKey);
}

void GiftMeter::addWin(Random& random) {
    if (!SaveGame::instance) return;
    const int u = random.range(0, kWinRoll);
    // With u = 1234 the win adds 8 + 4 = 12; from 95 that stops at full.
    store(std::min(value() + kWinPoints + u % kWinSpread, full));
}

std::optional<int> GiftMeter::addVideo() {
    if (!SaveGame::instance) return std::nullopt;
    const int after = std::min(value() + videoPoints, full);
    store(after);
    return after;
}

// The returned reference is to the held gift, which claim() empties.
const std::string& GiftMeter::open() {
    processGiftId_ = randomGift();
    return processGiftId_.second;
}

std::optional<std::string> GiftMeter::claim() {
    if (!SaveGame::instance || processGiftId_.first != 0) return std::nullopt;
    std::string gift = std::move(processGiftId_.second);
    // Settled here, so a second claim yields nothing until the next open().
    processGiftId_ = {-1, ""};
    store(0);
    return gift;
}

void GiftMeter::decline() {
    if (SaveGame::instance) store(0);
    processGiftId_.first = -1;
}

std::string GiftMeter::randomGift(const std::vector<std::pair<std::string, int>>& list) {
    std::vector<int> weights;
    for (const auto& [id, weight] : list) weights.push_back(weight);
    const int at = StaticVar::randomNumber(weights, StaticVar::sumArray(weights));
    // An index outside the list falls back to the first entry.
    if (at < 0 || at >= static_cast<int>(list.size())) return list.empty() ? "" : list.front().first;
    return list[static_cast<std::size_t>(at)].first;
}

std::pair<int, std::string> GiftMeter::randomGift() {
    std::vector<std::pair<std::string, int>> list;
    for (int i : StaticVar::lockedSkinIndices())
        list.emplace_back(StaticVar::SkinId[static_cast<std::size_t>(i)],
                          StaticVar::rateSkin[static_cast<std::size_t>(i)]);
    // With no skin left locked, the gift is SkinId[0].
    if (list.empty()) return {0, std::string(StaticVar::SkinId[0])};
    return {0, randomGift(list)};
}

}  // namespace dd
