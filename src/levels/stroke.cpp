#include "levels/stroke.h"

#include <algorithm>

namespace dd {

namespace {

const std::vector<int> kNoSegments;

}  // namespace

StrokeRules::StrokeRules(const MapData& map)
    : blueCount_(static_cast<int>(map.listBlueDot.size())),
      dotCount_(map.dotCount()),
      segmentsAt_(map.listBlueDot.size()) {
    for (const StraightSegment& s : map.listStraightSegment) {
        if (!isBlueDot(s.a) || !isBlueDot(s.b) || s.a == s.b || segmentBetween(s.a, s.b) >= 0) continue;
        const int index = segmentCount();
        segments_.push_back({s.a, s.b, {}});
        segmentsAt_[s.a - 1].push_back(index);
        segmentsAt_[s.b - 1].push_back(index);
    }
    for (const BlackDot& d : map.listBlackDot) blackIds_.push_back(d.id);
    std::sort(blackIds_.begin(), blackIds_.end());
    const auto repeats = std::unique(blackIds_.begin(), blackIds_.end());
    if (repeats != blackIds_.end()) blackDotsCollectable_ = false;
    blackIds_.erase(repeats, blackIds_.end());
    for (const BlackDot& d : map.listBlackDot) {
        const CollectedDot dot{CollectedDot::kBlack, d.id};
        const int on = segmentBetween(d.Point.first, d.Point.second);
        if (on < 0)
            blackDotsCollectable_ = false;
        else
            segments_[on].blackDots.push_back({dot, slotOf(dot)});
    }
}

int StrokeRules::segmentBetween(int a, int b) const {
    for (const int index : segmentsAt(a)) {
        const Segment& s = segments_[index];
        if ((s.a == a && s.b == b) || (s.a == b && s.b == a)) return index;
    }
    return -1;
}

const std::vector<int>& StrokeRules::segmentsAt(int id) const {
    return isBlueDot(id) ? segmentsAt_[id - 1] : kNoSegments;
}

int StrokeRules::slotOf(CollectedDot dot) const {
    if (dot.kind == CollectedDot::kBlue) return isBlueDot(dot.id) ? dot.id - 1 : -1;
    const auto it = std::lower_bound(blackIds_.begin(), blackIds_.end(), dot.id);
    if (it == blackIds_.end() || *it != dot.id) return -1;
    return blueCount_ + static_cast<int>(it - blackIds_.begin());
}

Stroke::Stroke(const MapData& map) : Stroke(std::make_shared<const StrokeRules>(map)) {}

Stroke::Stroke(std::shared_ptr<const StrokeRules> rules)
    : rules_(std::move(rules)),
      drawn_(rules_ ? rules_->segmentCount() : 0, 0),
      have_(rules_ ? rules_->slotCount() : 0, 0) {}

StrokeStep Stroke::start(int id) {
    if (!rules_ || started() || !rules_->isBlueDot(id)) return {};
    path_.push_back(id);
    const CollectedDot first{CollectedDot::kBlue, id};
    collect(first, rules_->slotOf(first));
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
    moves_.push_back({segment, before});
    drawn_[segment] = 1;
    path_.push_back(to);
    for (const auto& black : rules_->segment(segment).blackDots) collect(black.dot, black.slot);
    const CollectedDot reached{CollectedDot::kBlue, to};
    collect(reached, rules_->slotOf(reached));
    return stepSince(before);
}

void Stroke::undo() {
    if (moves_.empty()) return;
    const Move last = moves_.back();
    moves_.pop_back();
    drawn_[last.segment] = 0;
    path_.pop_back();
    while (collected_.size() > last.collectedBefore) {
        have_[collectedSlots_.back()] = 0;
        collectedSlots_.pop_back();
        collected_.pop_back();
    }
}

bool Stroke::hasCollected(CollectedDot dot) const {
    const int slot = rules_ ? rules_->slotOf(dot) : -1;
    return slot >= 0 && have_[slot];
}

bool Stroke::complete() const {
    return started() && static_cast<int>(collected_.size()) == rules_->dotCount();
}

void Stroke::collect(CollectedDot dot, int slot) {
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
