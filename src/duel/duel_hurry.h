#pragma once

namespace dd {

// The player's wish to see a duel's end sooner. From the stroke's lift until the result panel is in
// place a tap or a key plays the rest at kPace; untouched, the duel keeps its own time. The pace goes
// through the interface's, so a pause still stops a hurried duel and its end brings the hurry back.
class DuelHurry {
public:
    static constexpr float kPace = 3;

    // The stroke is lifted: from now a tap hurries.
    void open() { open_ = true; }
    // A tap or a key; nothing outside a duel's run-up to its result.
    void request();
    // A stretch that would outlast a hurry at kPace (a big board's dot stream) asks for this pace while
    // it lasts, 0 when it is over; a hurry plays at the higher of the two.
    void boost(float pace);
    // The result panel is in place, or the duel ended without one: back to the game's own time.
    void close();
    bool accepting() const { return open_; }
    bool hurried() const { return hurried_; }

private:
    void keepPace() const;

    bool open_ = false;
    bool hurried_ = false;
    float boost_ = 0;
};

}  // namespace dd
