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
    explicit StrokeSearch(std::shared_ptr<const StrokeRules> rules, long budget = kNoSearchBudget)
        : rules_(std::move(rules)),
          budget_(budget),
          dots_(rules_->blueCount()),
          incident_(dots_, 0),
          group_(dots_),
          wrongParity_(dots_),
          oddParity_(dots_),
          order_(dots_) {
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

    // Whether the last search stopped at its budget, so its "no" proves nothing.
    bool outOfBudget() const { return budget_ != kNoSearchBudget && tried_ >= budget_; }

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

    // Necessary conditions for finishing from v with the unused segments. What is left to draw is
    // one trail from v over the black-dot segments, some plain ones, and every dot not yet reached.
    bool promising(int v, std::uint64_t used) {
        const std::uint64_t open = all_ & ~used;
        const std::uint64_t reachable = reachableFrom(v, open);
        if ((required_ & open & ~reachable) != 0) return false;
        for (int u = 0; u < dots_; ++u)
            if (u != v && !reached(u) && (incident_[u] & reachable) == 0) return false;
        if (!branchesInLine(v, reachable)) return false;
        return endsCanPair(v, reachable & ~dropped_, required_ | crossed_);
    }

    // Degrees: in the trail's segments every dot is even but its two ends (none when it closes on v).
    // Whatever plain segments it takes, a plain part of the board that holds an odd number of dots
    // whose black-dot degree has the wrong parity keeps one of them odd, so it holds the far end;
    // there is only one far end. A dot not yet reached with one segment left is the far end too.
    bool endsCanPair(int v, std::uint64_t open, std::uint64_t required) {
        const std::uint64_t plain = open & ~required;
        for (int u = 0; u < dots_; ++u) {
            group_[u] = u;
            wrongParity_[u] = (std::popcount(incident_[u] & open & required) + (u == v)) % 2;
        }
        for (std::uint64_t left = plain; left != 0; left &= left - 1) {
            const int e = std::countr_zero(left);
            group_[groupOf(ends_[e].a)] = groupOf(ends_[e].b);
        }
        int oddGroups = 0;
        for (int u = 0; u < dots_; ++u)
            if (group_[u] == u) oddParity_[u] = 0;
        for (int u = 0; u < dots_; ++u)
            if (wrongParity_[u]) oddParity_[groupOf(u)] ^= 1;
        int farEnd = -1;
        for (int u = 0; u < dots_; ++u) {
            if (group_[u] == u) oddGroups += oddParity_[u];
            const std::uint64_t mine = incident_[u] & open;
            const bool lastSegment = !reached(u) && std::popcount(mine) == 1;
            const bool forcedOdd = u != v && wrongParity_[u] && (mine & plain) == 0;
            if (!lastSegment && !forcedOdd) continue;
            if (farEnd >= 0) return false;
            farEnd = u;
        }
        return oddGroups <= 1 && (farEnd < 0 || oddParity_[groupOf(farEnd)]);
    }

    int groupOf(int u) {
        while (group_[u] != u) u = group_[u] = group_[group_[u]];
        return u;
    }

    // A segment whose removal cuts the board (a bridge) is crossed once, never back, so the parts
    // beyond bridges that still hold something to collect must lie one beyond the other from v.
    // Such a bridge must be drawn (crossed_); a part beyond a bridge with nothing to collect is never
    // entered, since the stroke could not come back (dropped_).
    bool branchesInLine(int v, std::uint64_t open) {
        std::fill(order_.begin(), order_.end(), -1);
        dropped_ = crossed_ = 0;
        int counter = 0;
        bool inLine = true;
        reachesNeeded(v, -1, open, counter, inLine);
        return inLine;
    }

    struct Below {
        int low = 0;          // the earliest visit order reached from the subtree by one back segment
        bool needed = false;  // the subtree holds an undrawn black-dot segment or an unreached dot
        bool neededBeyondBridge = false;
        std::uint64_t segments = 0;  // the undrawn segments at its dots
    };

    // Depth-first walk over undrawn segments from u, entered along `via` (-1 at v): finds bridges
    // and fails `inLine` when two branches beyond bridges both hold something to collect.
    Below reachesNeeded(int u, int via, std::uint64_t open, int& counter, bool& inLine) {
        order_[u] = counter++;
        Below here{order_[u], !reached(u), false, incident_[u] & open};
        int branches = 0;
        for (std::uint64_t left = incident_[u] & open; left != 0 && inLine; left &= left - 1) {
            const int e = std::countr_zero(left);
            if (e == via) continue;
            const int w = otherEnd(e, u);
            if (order_[w] >= 0) {
                here.low = std::min(here.low, order_[w]);
                here.needed |= (required_ >> e & 1) != 0;
                continue;
            }
            const Below child = reachesNeeded(w, e, open, counter, inLine);
            here.low = std::min(here.low, child.low);
            here.segments |= child.segments;
            const bool childNeeded = child.needed || (required_ >> e & 1) != 0;
            here.needed |= childNeeded;
            const bool bridge = child.low > order_[u];
            if (bridge)
                (childNeeded ? crossed_ : dropped_) |= childNeeded ? std::uint64_t{1} << e : child.segments;
            const bool beyond = child.neededBeyondBridge || (bridge && childNeeded);
            here.neededBeyondBridge |= beyond;
            if (beyond && ++branches > 1) inLine = false;
        }
        return here;
    }

    bool search(std::uint64_t used) {
        const int v = stroke_.end() - 1;
        const std::uint64_t k = key(v, used);
        if (failed_.count(k)) return false;
        if (outOfBudget()) return false;
        ++tried_;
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
        if (outOfBudget()) return false;
        failed_.insert(k);
        return false;
    }

    std::shared_ptr<const StrokeRules> rules_;
    long budget_ = kNoSearchBudget;
    long tried_ = 0;  // states tried, against the budget
    Stroke stroke_;
    int dots_ = 0;
    std::vector<Ends> ends_;
    std::vector<std::uint64_t> incident_;  // the segments at each dot
    std::uint64_t all_ = 0;
    std::uint64_t required_ = 0;  // segments that carry black dots
    std::unordered_set<std::uint64_t> failed_;
    // Scratch space of the pruning, by dot position.
    std::vector<int> group_;
    std::vector<char> wrongParity_;
    std::vector<char> oddParity_;
    std::vector<int> order_;
    std::uint64_t dropped_ = 0;
    std::uint64_t crossed_ = 0;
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

StrokeSolution completeStroke(const MapData& map, const std::vector<int>& prefix, long budget) {
    const auto rules = std::make_shared<const StrokeRules>(map);
    if (const auto settled = settledWithoutSearch(*rules)) return {*settled, {}};
    StrokeSearch search(rules, budget);
    std::vector<int> path;
    if (search.solveFrom(prefix, path)) return {SolveStatus::Solved, path};
    return {search.outOfBudget() ? SolveStatus::OutOfBudget : SolveStatus::Unsolvable, {}};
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
