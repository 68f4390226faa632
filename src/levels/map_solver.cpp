#include "levels/map_solver.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_set>

namespace dd {

namespace {

struct Edge {
    int a = 0;  // 0-based blue-dot positions
    int b = 0;
};

struct Link {
    int edge = 0;
    int to = 0;
};

// The drawable graph: one edge per distinct usable segment. `required` marks segments that carry
// a black dot; `hopeless` is set when some black dot sits on no segment at all.
struct Graph {
    int vertices = 0;
    std::vector<Edge> edges;
    std::vector<std::vector<Link>> links;
    std::uint64_t required = 0;
    bool hopeless = false;
    bool tooLarge = false;
};

Graph buildGraph(const MapData& map) {
    Graph g;
    g.vertices = static_cast<int>(map.listBlueDot.size());
    if (g.vertices > 255) {
        g.tooLarge = true;
        return g;
    }
    g.links.resize(g.vertices);
    std::set<std::pair<int, int>> seen;
    for (const auto& s : map.listStraightSegment) {
        if (s.a == s.b || s.a < 1 || s.b < 1 || s.a > g.vertices || s.b > g.vertices) continue;
        if (!seen.insert(std::minmax(s.a, s.b)).second) continue;
        if (static_cast<int>(g.edges.size()) == kSolverMaxSegments) {
            g.tooLarge = true;
            return g;
        }
        const int e = static_cast<int>(g.edges.size());
        g.edges.push_back({s.a - 1, s.b - 1});
        g.links[s.a - 1].push_back({e, s.b - 1});
        g.links[s.b - 1].push_back({e, s.a - 1});
    }
    for (const auto& d : map.listBlackDot) {
        bool found = false;
        for (std::size_t e = 0; e < g.edges.size(); ++e) {
            const auto& edge = g.edges[e];
            if (std::minmax(edge.a + 1, edge.b + 1) == std::minmax(d.Point.first, d.Point.second)) {
                g.required |= std::uint64_t{1} << e;
                found = true;
            }
        }
        if (!found) g.hopeless = true;
    }
    return g;
}

// Depth-first search over (current dot, used segments). The dots collected so far follow from
// the used segments (the start is an end of the first one), so a failed state can be
// remembered by that pair alone and shared between start dots.
class StrokeSearch {
public:
    explicit StrokeSearch(const Graph& g)
        : g_(g),
          visits_(g.vertices, 0),
          freeDegree_(g.vertices),
          requiredDegree_(g.vertices),
          reach_(g.vertices) {
        all_ = g.edges.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << g.edges.size()) - 1;
    }

    bool solveFrom(int start, std::vector<int>& path) {
        std::fill(visits_.begin(), visits_.end(), 0);
        visits_[start] = 1;
        collected_ = 1;
        path_ = {start};
        if (!search(start, 0)) return false;
        path = path_;
        return true;
    }

private:
    static std::uint64_t key(int v, std::uint64_t used) {
        return used | (static_cast<std::uint64_t>(v) << 56);
    }

    bool complete(std::uint64_t used) const {
        return collected_ == g_.vertices && (g_.required & ~used) == 0;
    }

    // Necessary conditions for finishing from v with the unused segments: everything still to
    // collect is reachable, and the parity of dots whose every remaining segment must be drawn
    // allows a single trail starting at v.
    bool promising(int v, std::uint64_t used) {
        const std::uint64_t open = all_ & ~used;
        std::fill(reach_.begin(), reach_.end(), 0);
        std::fill(freeDegree_.begin(), freeDegree_.end(), 0);
        std::fill(requiredDegree_.begin(), requiredDegree_.end(), 0);
        for (std::size_t e = 0; e < g_.edges.size(); ++e) {
            if (!(open >> e & 1)) continue;
            const bool req = g_.required >> e & 1;
            for (const int end : {g_.edges[e].a, g_.edges[e].b}) {
                ++freeDegree_[end];
                requiredDegree_[end] += req;
            }
        }
        stack_.clear();
        stack_.push_back(v);
        reach_[v] = 1;
        while (!stack_.empty()) {
            const int u = stack_.back();
            stack_.pop_back();
            for (const auto& link : g_.links[u])
                if ((open >> link.edge & 1) && !reach_[link.to]) {
                    reach_[link.to] = 1;
                    stack_.push_back(link.to);
                }
        }
        int forcedOdd = 0;
        for (int u = 0; u < g_.vertices; ++u) {
            if (!reach_[u]) {
                if (visits_[u] == 0 || requiredDegree_[u] > 0) return false;
                continue;
            }
            if (u != v && freeDegree_[u] == requiredDegree_[u] && requiredDegree_[u] % 2 == 1) ++forcedOdd;
        }
        if (forcedOdd > 1) return false;
        // One forced odd end means an open trail, so v's own degree in it must be odd too.
        if (forcedOdd == 1 && freeDegree_[v] == requiredDegree_[v] && requiredDegree_[v] % 2 == 0)
            return false;
        return true;
    }

    bool search(int v, std::uint64_t used) {
        const std::uint64_t k = key(v, used);
        if (failed_.count(k)) return false;
        if (!promising(v, used)) {
            failed_.insert(k);
            return false;
        }
        // Try black-dot segments first, then segments to new dots: solutions come sooner.
        std::vector<Link> moves;
        for (const auto& link : g_.links[v])
            if (!(used >> link.edge & 1)) moves.push_back(link);
        auto rank = [&](const Link& l) {
            return (g_.required >> l.edge & 1 ? 2 : 0) + (visits_[l.to] == 0 ? 1 : 0);
        };
        std::stable_sort(moves.begin(), moves.end(),
                         [&](const Link& l, const Link& r) { return rank(l) > rank(r); });
        for (const auto& link : moves) {
            const std::uint64_t next = used | std::uint64_t{1} << link.edge;
            if (visits_[link.to]++ == 0) ++collected_;
            path_.push_back(link.to);
            if (complete(next) || search(link.to, next)) return true;
            path_.pop_back();
            if (--visits_[link.to] == 0) --collected_;
        }
        failed_.insert(k);
        return false;
    }

    const Graph& g_;
    std::uint64_t all_ = 0;
    std::vector<int> visits_;
    std::vector<int> freeDegree_;
    std::vector<int> requiredDegree_;
    std::vector<char> reach_;
    std::vector<int> stack_;
    std::vector<int> path_;
    int collected_ = 0;
    std::unordered_set<std::uint64_t> failed_;
};

std::vector<int> toIds(const std::vector<int>& path) {
    std::vector<int> ids;
    ids.reserve(path.size());
    for (const int v : path) ids.push_back(v + 1);
    return ids;
}

}  // namespace

StrokeSolution solveStroke(const MapData& map, int startDot) {
    const Graph g = buildGraph(map);
    if (g.tooLarge) return {SolveStatus::TooLarge, {}};
    if (g.hopeless || g.edges.empty()) return {SolveStatus::Unsolvable, {}};
    if (startDot != 0 && (startDot < 1 || startDot > g.vertices)) return {SolveStatus::Unsolvable, {}};
    StrokeSearch search(g);
    std::vector<int> path;
    for (int s = 0; s < g.vertices; ++s) {
        if (startDot != 0 && s != startDot - 1) continue;
        if (search.solveFrom(s, path)) return {SolveStatus::Solved, toIds(path)};
    }
    return {SolveStatus::Unsolvable, {}};
}

std::vector<int> solvableStartDots(const MapData& map) {
    std::vector<int> starts;
    const Graph g = buildGraph(map);
    if (g.tooLarge || g.hopeless || g.edges.empty()) return starts;
    StrokeSearch search(g);
    std::vector<int> path;
    for (int s = 0; s < g.vertices; ++s)
        if (search.solveFrom(s, path)) starts.push_back(s + 1);
    return starts;
}

bool isCompleteStroke(const MapData& map, const std::vector<int>& pointMoved) {
    const int blueCount = static_cast<int>(map.listBlueDot.size());
    auto isBlue = [&](int id) { return id >= 1 && id <= blueCount; };
    if (pointMoved.size() < 2 || !isBlue(pointMoved.front())) return false;
    std::set<std::pair<int, int>> collected{{0, pointMoved.front()}};
    const std::size_t total = map.listBlueDot.size() + map.listBlackDot.size();
    for (std::size_t i = 1; i < pointMoved.size(); ++i) {
        if (collected.size() == total) return false;  // the game would have ended the stroke already
        const int o = pointMoved[i - 1];
        const int n = pointMoved[i];
        if (!isBlue(n) || n == o) return false;
        for (std::size_t j = 1; j < i; ++j)
            if (std::minmax(pointMoved[j - 1], pointMoved[j]) == std::minmax(o, n)) return false;
        const bool joined = std::any_of(map.listStraightSegment.begin(), map.listStraightSegment.end(),
                                        [&](const StraightSegment& s) { return s.joins(o, n); });
        if (!joined) return false;
        for (const auto& d : map.listBlackDot)
            if (std::minmax(d.Point.first, d.Point.second) == std::minmax(o, n)) collected.insert({1, d.id});
        collected.insert({0, n});
    }
    return collected.size() == total;
}

}  // namespace dd
