#include "levels/map_solver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "levels/stroke.h"

namespace dd {

namespace {

// The search keys a state by the current dot in the top 8 bits above the used-segment bits.
constexpr int kMaxKeyDot = 255;

constexpr CollectedDot blue(int id) {
    return {CollectedDot::kBlue, id};
}

// Depth-first search over strokes, keyed by (current dot, drawn segments). The dots collected so
// far follow from the drawn segments (the start is an end of the first one), so a failed state can
// be remembered by that pair alone and shared between start dots. Which moves are legal and what
// they collect is the stroke's business; the search keeps the graph only to order and prune.
class StrokeSearch {
public:
    explicit StrokeSearch(std::shared_ptr<const StrokeRules> rules)
        : rules_(std::move(rules)), dots_(rules_->blueCount()), incident_(dots_, 0) {
        const int segments = rules_->segmentCount();  // at most kSolverMaxSegments
        all_ = (std::uint64_t{1} << segments) - 1;
        for (int e = 0; e < segments; ++e) {
            const StrokeRules::Segment& s = rules_->segment(e);
            ends_.push_back({s.a - 1, s.b - 1});
            incident_[s.a - 1] |= std::uint64_t{1} << e;
            incident_[s.b - 1] |= std::uint64_t{1} << e;
            if (!s.blackDots.empty()) required_ |= std::uint64_t{1} << e;
        }
    }

    // Completes the stroke that `prefix` draws; false when the prefix is no stroke the rules accept.
    bool solveFrom(const std::vector<int>& prefix, std::vector<int>& path) {
        stroke_ = Stroke(rules_);
        if (prefix.empty() || !stroke_.start(prefix.front())) return false;
        std::uint64_t used = 0;
        for (std::size_t i = 1; i < prefix.size(); ++i) {
            if (!stroke_.move(prefix[i])) return false;
            used |= std::uint64_t{1} << rules_->segmentBetween(prefix[i - 1], prefix[i]);
        }
        if (!(stroke_.complete() && prefix.size() > 1) && !search(used)) return false;
        path = stroke_.path();
        return true;
    }

private:
    // Dots by position (id - 1) throughout; sets of segments are bit sets by segment index.
    struct Ends {
        int a = 0;
        int b = 0;
    };

    static std::uint64_t key(int dot, std::uint64_t used) {
        return used | (static_cast<std::uint64_t>(dot) << 56);
    }

    bool reached(int position) const { return stroke_.hasCollected(blue(position + 1)); }
    int otherEnd(int segment, int position) const {
        return ends_[segment].a == position ? ends_[segment].b : ends_[segment].a;
    }

    // The unused segments still reachable from v along unused segments.
    std::uint64_t reachableFrom(int v, std::uint64_t open) const {
        std::uint64_t reached = incident_[v] & open;
        for (std::uint64_t frontier = reached; frontier != 0;) {
            const int e = std::countr_zero(frontier);
            frontier &= frontier - 1;
            const std::uint64_t more = (incident_[ends_[e].a] | incident_[ends_[e].b]) & open & ~reached;
            reached |= more;
            frontier |= more;
        }
        return reached;
    }

    // Necessary conditions for finishing from v with the unused segments: everything still to
    // collect is reachable, and the parity of dots whose every remaining segment must be drawn
    // allows a single trail starting at v.
    bool promising(int v, std::uint64_t used) const {
        const std::uint64_t open = all_ & ~used;
        const std::uint64_t reachable = reachableFrom(v, open);
        int forcedOdd = 0;
        for (int u = 0; u < dots_; ++u) {
            const std::uint64_t mine = incident_[u] & open;
            if (u != v && (mine & reachable) == 0) {
                if (!reached(u) || (mine & required_) != 0) return false;
                continue;
            }
            if (u != v && mine == (mine & required_) && std::popcount(mine) % 2 == 1) ++forcedOdd;
        }
        if (forcedOdd > 1) return false;
        // One forced odd end means an open trail, so v's own degree in it must be odd too.
        const std::uint64_t atV = incident_[v] & open;
        return !(forcedOdd == 1 && atV == (atV & required_) && std::popcount(atV) % 2 == 0);
    }

    bool search(std::uint64_t used) {
        const int v = stroke_.end() - 1;
        const std::uint64_t k = key(v, used);
        if (failed_.count(k)) return false;
        if (!promising(v, used)) {
            failed_.insert(k);
            return false;
        }
        // Try black-dot segments first, then segments to new dots: solutions come sooner. The
        // stroke has the last word on every move.
        std::vector<std::pair<int, int>> moves;  // (rank, segment)
        for (std::uint64_t left = incident_[v] & ~used; left != 0; left &= left - 1) {
            const int e = std::countr_zero(left);
            moves.push_back({(required_ >> e & 1 ? 2 : 0) + (reached(otherEnd(e, v)) ? 0 : 1), e});
        }
        std::stable_sort(moves.begin(), moves.end(),
                         [](const auto& l, const auto& r) { return l.first > r.first; });
        for (const auto& [rank, e] : moves) {
            if (!stroke_.move(otherEnd(e, v) + 1)) continue;
            if (stroke_.complete() || search(used | std::uint64_t{1} << e)) return true;
            stroke_.undo();
        }
        failed_.insert(k);
        return false;
    }

    std::shared_ptr<const StrokeRules> rules_;
    Stroke stroke_;
    int dots_ = 0;
    std::vector<Ends> ends_;
    std::vector<std::uint64_t> incident_;  // the segments at each dot
    std::uint64_t all_ = 0;
    std::uint64_t required_ = 0;  // segments that carry black dots
    std::unordered_set<std::uint64_t> failed_;
};

// The answer when no search is needed: the key cannot hold the board, or a black dot can never
// be collected.
std::optional<SolveStatus> settledWithoutSearch(const StrokeRules& rules) {
    if (rules.blueCount() > kMaxKeyDot || rules.segmentCount() > kSolverMaxSegments)
        return SolveStatus::TooLarge;
    if (!rules.blackDotsCollectable()) return SolveStatus::Unsolvable;
    return std::nullopt;
}

}  // namespace

StrokeSolution solveStroke(const MapData& map, int startDot) {
    const auto rules = std::make_shared<const StrokeRules>(map);
    if (const auto settled = settledWithoutSearch(*rules)) return {*settled, {}};
    StrokeSearch search(rules);
    std::vector<int> path;
    for (int s = 1; s <= rules->blueCount(); ++s) {
        if (startDot != 0 && s != startDot) continue;
        if (search.solveFrom({s}, path)) return {SolveStatus::Solved, path};
    }
    return {SolveStatus::Unsolvable, {}};
}

StrokeSolution completeStroke(const MapData& map, const std::vector<int>& prefix) {
    const auto rules = std::make_shared<const StrokeRules>(map);
    if (const auto settled = settledWithoutSearch(*rules)) return {*settled, {}};
    StrokeSearch search(rules);
    std::vector<int> path;
    if (search.solveFrom(prefix, path)) return {SolveStatus::Solved, path};
    return {SolveStatus::Unsolvable, {}};
}

std::vector<int> solvableStartDots(const MapData& map) {
    std::vector<int> starts;
    const auto rules = std::make_shared<const StrokeRules>(map);
    if (settledWithoutSearch(*rules)) return starts;
    StrokeSearch search(rules);
    std::vector<int> path;
    for (int s = 1; s <= rules->blueCount(); ++s)
        if (search.solveFrom({s}, path)) starts.push_back(s);
    return starts;
}

}  // namespace dd
