/*
 * Records one stroke as lists that grow and shrink together: the path, the collected dots with
 * their slots, and a log of moves. start() has to succeed first; move() then asks segmentTo() for
 * leave before it changes anything, and undo() reads the log backwards. Flags by segment and by
 * slot answer whether something was already drawn or collected without searching the lists.
 */
#include "levels/stroke.h"

namespace dd {

Stroke::Stroke(const MapData& map) : Stroke(std::make_shared<const StrokeRules>(map)) {}

Stroke::Stroke(std::shared_ptr<const StrokeRules> rules)
    : rules_(std::move(rules)),
      drawn_(rules_ ? rules_->segmentCount() : 0, 0),
      have_(rules_ ? rules_->slotCount() : 0, 0) {}

StrokeStep Stroke::start(int id) {
    if (!rules_ || started() || !rules_->isBlueDot(id)) return {};
    path_.push_back(id);
    // The start gets no entry in moves_, so undo() runs out of moves before it could remove it.
    collect({CollectedDot::kBlue, id}, rules_->blueSlot(id));
    return stepSince(0);
}

bool Stroke::canDraw(int a, int b) const {
    if (!rules_) return false;
    const int segment = rules_->segmentBetween(a, b);
    return segment >= 0 && !drawn_[segment];
}

int Stroke::segmentTo(int to) const {
    if (!started() || complete() || to == end()) return -1;
    const int segment = rules_->segmentBetween(end(), to);
    return segment >= 0 && !drawn_[segment] ? segment : -1;
}

bool Stroke::canMove(int to) const {
    return segmentTo(to) >= 0;
}

StrokeStep Stroke::move(int to) {
    const int segment = segmentTo(to);
    if (segment < 0) return {};
    const std::size_t before = collected_.size();
    // The list size from before the move is what lets undo() tell this move's dots from earlier
    // ones.
    moves_.push_back({segment, before});
    drawn_[segment] = 1;
    path_.push_back(to);
    for (const auto& black : rules_->segment(segment).blackDots)
        collect({CollectedDot::kBlack, black.id}, black.slot);
    collect({CollectedDot::kBlue, to}, rules_->blueSlot(to));
    return stepSince(before);
}

void Stroke::undo() {
    if (moves_.empty()) return;
    const Move last = moves_.back();
    moves_.pop_back();
    drawn_[last.segment] = 0;
    path_.pop_back();
    // If the move grew the list from 3 dots to 5, the last two are released. A blue dot that was
    // merely revisited was never added again, so it stays collected.
    while (collected_.size() > last.collectedBefore) {
        have_[collectedSlots_.back()] = 0;
        collectedSlots_.pop_back();
        collected_.pop_back();
    }
}

int Stroke::slotOf(CollectedDot dot) const {
    if (!rules_) return -1;
    return dot.kind == CollectedDot::kBlue ? rules_->blueSlot(dot.id) : rules_->blackSlot(dot.id);
}

bool Stroke::hasCollected(CollectedDot dot) const {
    const int slot = slotOf(dot);
    return slot >= 0 && have_[slot];
}

bool Stroke::complete() const {
    return started() && static_cast<int>(collected_.size()) == rules_->dotCount();
}

void Stroke::collect(CollectedDot dot, int slot) {
    // The slot indexes have_ unchecked, so callers pass only slots of dots the map has.
    if (have_[slot]) return;
    have_[slot] = 1;
    collected_.push_back(dot);
    collectedSlots_.push_back(slot);
}

StrokeStep Stroke::stepSince(std::size_t collectedBefore) const {
    return {true, std::span<const CollectedDot>(collected_).subspan(collectedBefore)};
}

bool isCompleteStroke(const MapData& map, const std::vector<int>& path) {
    if (path.size() < 2) return false;
    Stroke stroke(map);
    if (!stroke.start(path.front())) return false;
    for (std::size_t i = 1; i < path.size(); ++i)
        if (!stroke.move(path[i])) return false;
    return stroke.complete();
}

}  // namespace dd
