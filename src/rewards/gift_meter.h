#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dd {

class Random;

// The gift meter of the result panels: a stored percentage that wins and meter videos fill and that,
// full, offers a locked outfit for one more video. Holds the offer on show.
class GiftMeter {
public:
    static constexpr int full = 100;
    static constexpr int videoPoints = 10;

    // The stored meter, read within 0..full: a damaged save must neither show a negative percent nor
    // overflow when points are added (logged when it is outside).
    int value() const;
    bool isFull() const { return value() >= full; }
    // A win adds 8 to 12 points, never past full. Nothing without a save.
    void addWin(Random& random);
    // A watched meter video adds videoPoints, never past full: the meter after, none without a save.
    std::optional<int> addVideo();

    // The gift on offer: (0, outfit id) while an offer is open; its first is -1 before the first offer
    // and once it was claimed or declined.
    const std::pair<int, std::string>& offer() const { return processGiftId_; }
    // Opens the offer with a gift drawn anew: the outfit id.
    const std::string& open();
    // Claims the open offer: the meter empties and the offer closes; the outfit to grant. None without
    // a save or an open offer, so one offer pays once.
    std::optional<std::string> claim();
    // Declines: the meter empties, and a video still playing for the offer grants nothing.
    void decline();

    // (0, outfit id): a locked outfit drawn by the outfits' weights; "Normal" once every one is owned.
    static std::pair<int, std::string> randomGift();
    // The id drawn by weight from (outfit id, weight) pairs; the first id (or "") when the draw
    // falls outside the list.
    static std::string randomGift(const std::vector<std::pair<std::string, int>>& list);

private:
    void store(int value) const;

    std::pair<int, std::string> processGiftId_{-1, ""};
};

}  // namespace dd
