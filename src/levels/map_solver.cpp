#include "levels/map_solver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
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

// Dots by position (id - 1) throughout; sets of segments are bit sets by segment index.
struct Ends {
    int a = 0;
    int b = 0;
};

// Decides whether one trail from a dot v over the undrawn segments can draw every undrawn black-dot
// segment and reach every dot not yet reached. By Euler's rule it can exactly when some set of
// undrawn segments that holds those is connected, touches v, and leaves no dot of odd degree but v
// and one other (or none). Such sets are swept segment by segment: for the dots the sweep has met
// and not yet finished it keeps each one's parity and which of them are joined, so the work grows
// with the board's width rather than with the orders a stroke could take.
class TrailSweep {
public:
    enum class Answer { Yes, No, Unknown };  // Unknown: the sweep grew too wide to keep

    TrailSweep(std::vector<Ends> ends, int dots)
        : ends_(std::move(ends)), first_(dots), last_(dots), slot_(dots) {
        const std::vector<int> rank = sweepOrder(dots);
        for (int e = 0; e < static_cast<int>(ends_.size()); ++e) order_.push_back(e);
        const auto span = [&](int e) {
            return std::minmax(rank[ends_[e].a], rank[ends_[e].b], std::greater<>());
        };
        std::sort(order_.begin(), order_.end(), [&](int l, int r) { return span(l) < span(r); });
    }

    // `open`: the undrawn segments; `required`: those with black dots; `unreached`: by dot position.
    // `work` grows by the sweep states made.
    Answer canFinish(int v, std::uint64_t open, std::uint64_t required, const std::vector<char>& unreached,
                     long& work) {
        std::fill(first_.begin(), first_.end(), -1);
        for (int i = 0; i < static_cast<int>(order_.size()); ++i) {
            const int e = order_[i];
            if ((open >> e & 1) == 0) continue;
            for (const int u : {ends_[e].a, ends_[e].b}) {
                if (first_[u] < 0) first_[u] = i;
                last_[u] = i;
            }
        }
        if (first_[v] < 0) return Answer::No;
        for (int u = 0; u < static_cast<int>(unreached.size()); ++u)
            if (unreached[u] && first_[u] < 0) return Answer::No;

        std::uint32_t freeSlots = (1u << kMaxSlots) - 1;
        states_.assign(1, 0);
        for (int i = 0; i < static_cast<int>(order_.size()) && !states_.empty(); ++i) {
            const int e = order_[i];
            if ((open >> e & 1) == 0) continue;
            const Ends ends = ends_[e];
            for (const int u : {ends.a, ends.b}) {
                if (first_[u] != i) continue;
                if (freeSlots == 0) return Answer::Unknown;
                slot_[u] = std::countr_zero(freeSlots);
                freeSlots &= freeSlots - 1;
            }
            const bool mustDraw = (required >> e & 1) != 0;
            next_.clear();
            for (const std::uint64_t state : states_) {
                if (!mustDraw) next_.push_back(state);
                if ((state & kClosed) == 0) next_.push_back(drawn(state, slot_[ends.a], slot_[ends.b]));
            }
            for (const int u : {ends.a, ends.b}) {
                if (last_[u] != i) continue;
                const bool needed = unreached[u] || u == v;
                std::size_t kept = 0;
                for (const std::uint64_t state : next_)
                    if (const std::uint64_t after = finished(state, slot_[u], u == v, needed); after != kDead)
                        next_[kept++] = after;
                next_.resize(kept);
                freeSlots |= 1u << slot_[u];
            }
            std::sort(next_.begin(), next_.end());
            next_.erase(std::unique(next_.begin(), next_.end()), next_.end());
            if (next_.size() > kMaxStates) return Answer::Unknown;
            work += static_cast<long>(next_.size());
            states_.swap(next_);
        }
        for (const std::uint64_t state : states_)
            if ((state & kClosed) != 0) return Answer::Yes;
        return Answer::No;
    }

private:
    // A state: per slot of the sweep's edge 4 bits naming the dot's group among the segments taken
    // (0: none taken yet; groups numbered in slot order) and a parity bit; then flags.
    static constexpr int kSlotBits = 5;
    static constexpr int kMaxSlots = 11;
    // A set of segments has an even number of odd dots, so with at most one odd dot besides v, v is
    // odd exactly when there is one: that is all the parity a trail from v asks.
    static constexpr std::uint64_t kOneOdd = std::uint64_t{1} << 56;  // a finished dot other than v is odd
    static constexpr std::uint64_t kClosed = std::uint64_t{1} << 57;  // the one group is finished
    static constexpr std::uint64_t kDead = ~std::uint64_t{0};
    static constexpr std::size_t kMaxStates = 1 << 16;

    static int group(std::uint64_t state, int slot) { return state >> (kSlotBits * slot) & 15; }
    static std::uint64_t withGroup(std::uint64_t state, int slot, int g) {
        const int at = kSlotBits * slot;
        return (state & ~(std::uint64_t{15} << at)) | static_cast<std::uint64_t>(g) << at;
    }

    // Numbers the groups by the first slot that holds them, so equal states have equal keys.
    static std::uint64_t canonical(std::uint64_t state) {
        int renamed[16] = {};
        int groups = 0;
        for (int slot = 0; slot < kMaxSlots; ++slot) {
            const int g = group(state, slot);
            if (g == 0) continue;
            if (renamed[g] == 0) renamed[g] = ++groups;
            state = withGroup(state, slot, renamed[g]);
        }
        return state;
    }

    // The segment between the dots in slots a and b is taken.
    static std::uint64_t drawn(std::uint64_t state, int a, int b) {
        int ga = group(state, a), gb = group(state, b);
        if (ga == 0 && gb == 0) {
            ga = gb = 1;
            for (int slot = 0; slot < kMaxSlots; ++slot) ga = gb = std::max(ga, group(state, slot) + 1);
        } else if (ga == 0) {
            ga = gb;
        } else if (gb == 0) {
            gb = ga;
        } else if (ga != gb) {
            for (int slot = 0; slot < kMaxSlots; ++slot)
                if (group(state, slot) == gb) state = withGroup(state, slot, ga);
        }
        state = withGroup(withGroup(state, a, ga), b, ga);
        state ^= std::uint64_t{16} << (kSlotBits * a);
        state ^= std::uint64_t{16} << (kSlotBits * b);
        return canonical(state);
    }

    // The dot in `slot` has no segments left to decide; kDead when that breaks a condition.
    static std::uint64_t finished(std::uint64_t state, int slot, bool isV, bool needed) {
        const int g = group(state, slot);
        const bool odd = (state >> (kSlotBits * slot + 4) & 1) != 0;
        if (g == 0 && needed) return kDead;
        if (odd && !isV) {
            if ((state & kOneOdd) != 0) return kDead;
            state |= kOneOdd;
        }
        state &= ~(std::uint64_t{31} << (kSlotBits * slot));
        if (g != 0) {
            bool groupGoesOn = false, othersOpen = false;
            for (int other = 0; other < kMaxSlots; ++other) {
                const int h = group(state, other);
                groupGoesOn |= h == g;
                othersOpen |= h != 0 && h != g;
            }
            if (!groupGoesOn) {
                if (othersOpen) return kDead;  // a finished group can never join the others
                state |= kClosed;
            }
        }
        return canonical(state);
    }

    // Dots ranked so that few of them are met and unfinished at once, greedily (see rankFrom) from
    // the first dot with segments and from the dot a breadth-first walk from it reaches last, a far
    // side of the board; the narrower ranking wins.
    std::vector<int> sweepOrder(int dots) const {
        std::vector<std::vector<int>> near(dots);
        for (const Ends& e : ends_) {
            near[e.a].push_back(e.b);
            near[e.b].push_back(e.a);
        }
        int first = 0;
        while (first + 1 < dots && near[first].empty()) ++first;
        std::vector<int> walk{first};
        std::vector<char> seen(dots, 0);
        seen[first] = 1;
        for (std::size_t i = 0; i < walk.size(); ++i)
            for (const int w : near[walk[i]])
                if (!seen[w]) {
                    seen[w] = 1;
                    walk.push_back(w);
                }
        int width = 0, farWidth = 0;
        std::vector<int> rank = rankFrom(near, first, width);
        std::vector<int> far = rankFrom(near, walk.back(), farWidth);
        return farWidth < width ? far : rank;
    }

    // Ranks `first` first, then each time the dot that adds least to the sweep's edge, among the
    // neighbours of those ranked when there are any; `width` is the widest the edge gets.
    static std::vector<int> rankFrom(const std::vector<std::vector<int>>& near, int first, int& width) {
        const int dots = static_cast<int>(near.size());
        std::vector<int> rank(dots, -1);
        std::vector<int> unrankedNear(dots);
        for (int u = 0; u < dots; ++u) unrankedNear[u] = static_cast<int>(near[u].size());
        std::vector<char> touched(dots, 0);
        int edge = 0;
        for (int r = 0; r < dots; ++r) {
            int best = r == 0 ? first : -1, bestCost = 0;
            bool bestTouched = false;
            for (int u = 0; u < dots && r > 0; ++u) {
                if (rank[u] >= 0) continue;
                int cost = unrankedNear[u] > 0 ? 1 : 0;
                for (const int w : near[u])
                    if (rank[w] >= 0 && unrankedNear[w] == 1) --cost;
                const bool better = best < 0 || (touched[u] && !bestTouched) ||
                                    (touched[u] == bestTouched && cost < bestCost);
                if (better) {
                    best = u;
                    bestCost = cost;
                    bestTouched = touched[u];
                }
            }
            if (r == 0) bestCost = unrankedNear[first] > 0 ? 1 : 0;
            rank[best] = r;
            edge += bestCost;
            width = std::max(width, edge);
            for (const int w : near[best]) {
                --unrankedNear[w];
                touched[w] = 1;
            }
        }
        return rank;
    }

    std::vector<Ends> ends_;
    std::vector<int> order_;  // segment indices in sweep order
    // Scratch space by dot position: the sweep steps where its undrawn segments begin and end.
    std::vector<int> first_;
    std::vector<int> last_;
    std::vector<int> slot_;
    std::vector<std::uint64_t> states_;
    std::vector<std::uint64_t> next_;
};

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
          ends_(endsOf(*rules_)),
          sweep_(ends_, dots_),
          incident_(dots_, 0),
          group_(dots_),
          wrongParity_(dots_),
          oddParity_(dots_),
          order_(dots_),
          unreached_(dots_) {
        const int segments = rules_->segmentCount();  // at most kSolverMaxSegments
        all_ = (std::uint64_t{1} << segments) - 1;
        for (int e = 0; e < segments; ++e) {
            const StrokeRules::Segment& s = rules_->segment(e);
            incident_[s.a - 1] |= std::uint64_t{1} << e;
            incident_[s.b - 1] |= std::uint64_t{1} << e;
            if (!s.blackDots.empty()) required_ |= std::uint64_t{1} << e;
        }
    }

    // Completes the stroke that `prefix` draws; false when the prefix is no stroke the rules accept.
    bool solveFrom(const std::vector<int>& prefix, std::vector<int>& path) {
        std::uint64_t used = 0;
        if (!replay(prefix, used)) return false;
        if (!(stroke_.complete() && prefix.size() > 1) && !search(used)) return false;
        path = stroke_.path();
        return true;
    }

    // Whether `prefix` can be completed, by the sweep alone; none when the sweep grew too wide.
    std::optional<bool> decide(const std::vector<int>& prefix) {
        std::uint64_t used = 0;
        if (!replay(prefix, used)) return false;
        if (stroke_.complete()) return prefix.size() > 1;
        switch (sweep(stroke_.end() - 1, used)) {
            case TrailSweep::Answer::Yes:
                return true;
            case TrailSweep::Answer::No:
                return false;
            case TrailSweep::Answer::Unknown:
                break;
        }
        return std::nullopt;
    }

    // Whether the last search stopped at its budget, so its "no" proves nothing.
    bool outOfBudget() const { return budget_ != kNoSearchBudget && tried_ >= budget_; }

private:
    static std::vector<Ends> endsOf(const StrokeRules& rules) {
        std::vector<Ends> ends;
        for (int e = 0; e < rules.segmentCount(); ++e)
            ends.push_back({rules.segment(e).a - 1, rules.segment(e).b - 1});
        return ends;
    }

    // Draws `prefix` as a new stroke, with the segments it draws in `used`; false when the rules
    // refuse it.
    bool replay(const std::vector<int>& prefix, std::uint64_t& used) {
        stroke_ = Stroke(rules_);
        if (prefix.empty() || !stroke_.start(prefix.front())) return false;
        for (std::size_t i = 1; i < prefix.size(); ++i) {
            if (!stroke_.move(prefix[i])) return false;
            used |= std::uint64_t{1} << rules_->segmentBetween(prefix[i - 1], prefix[i]);
        }
        return true;
    }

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

    // Whether the sweep leaves any hope of finishing from v; it costs far more than promising(),
    // so the search asks it only once a move from a state has failed.
    TrailSweep::Answer sweep(int v, std::uint64_t used) {
        for (int u = 0; u < dots_; ++u) unreached_[u] = !reached(u);
        return sweep_.canFinish(v, all_ & ~used, required_, unreached_, tried_);
    }

    // A sweep that grew too wide is not tried again on as many segments or more: it would only spend
    // the same again to say nothing.
    bool finishable(int v, std::uint64_t used) {
        const std::uint64_t open = all_ & ~used;
        if (std::popcount(open) >= tooWide_) return true;
        switch (sweep(v, used)) {
            case TrailSweep::Answer::No:
                return false;
            case TrailSweep::Answer::Unknown:
                tooWide_ = std::popcount(open);
                break;
            case TrailSweep::Answer::Yes:
                break;
        }
        return true;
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
        bool swept = false;
        for (const auto& [rank, e] : moves) {
            if (!stroke_.move(otherEnd(e, v) + 1)) continue;
            if (stroke_.complete() || search(used | std::uint64_t{1} << e)) return true;
            stroke_.undo();
            // Most strokes that get this far finish along the first move; once one has failed, a
            // sweep can spare trying the rest.
            if (!swept && !outOfBudget()) {
                swept = true;
                if (!finishable(v, used)) break;
            }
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
    TrailSweep sweep_;
    std::vector<std::uint64_t> incident_;  // the segments at each dot
    std::uint64_t all_ = 0;
    std::uint64_t required_ = 0;  // segments that carry black dots
    std::unordered_set<std::uint64_t> failed_;
    // Scratch space of the pruning, by dot position.
    std::vector<int> group_;
    std::vector<char> wrongParity_;
    std::vector<char> oddParity_;
    std::vector<int> order_;
    std::vector<char> unreached_;
    int tooWide_ = kSolverMaxSegments + 1;  // the fewest open segments a sweep gave up on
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

std::optional<bool> strokeCanFinish(const MapData& map, const std::vector<int>& prefix) {
    const auto rules = std::make_shared<const StrokeRules>(map);
    if (const auto settled = settledWithoutSearch(*rules))
        return *settled == SolveStatus::Unsolvable ? std::optional<bool>(false) : std::nullopt;
    return StrokeSearch(rules).decide(prefix);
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
