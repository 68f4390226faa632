/*
 * Turns the text of a line drawing into a playable dot map whose measured win share falls in a
 * wanted band. The lines are cut into grid steps, which are checked for crossings and loose pieces
 * and then joined into straight runs between corners. Corners become blue dots, runs become
 * segments, and random choices put black dots on the runs' inner points. A try that can be solved
 * is rebuilt so that dot 1 is where the stroke starts, then validated and measured with a growing
 * head start. The choices all come from one seeded Random, so adding, dropping or reordering a
 * draw changes the maps a seed gives.
 */
#include "figure_generator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "difficulty.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"
#include "platform/core/random.h"

namespace dd::tools {

namespace {

bool onGrid(GridPoint p) {
    return p.x >= 1 && p.x <= kBoardSize && p.y >= 1 && p.y <= kBoardSize;
}

std::string pointText(GridPoint p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The fourth conversion is there to fail: exactly three matches mean nothing follows the second
// number. "3,4" gives 3 and passes, "3,4x" gives 4 and is refused, and "3;4" falls to the comma
// test.
std::optional<GridPoint> parsePoint(const std::string& word) {
    int x = 0, y = 0;
    char comma = 0, extra = 0;
    if (std::sscanf(word.c_str(), "%d%c%d%c", &x, &comma, &y, &extra) != 3 || comma != ',')
        return std::nullopt;
    return GridPoint{x, y};
}

using Edge = std::pair<GridPoint, GridPoint>;  // one grid step, ends in ascending order

// With the ends in one fixed order, a step drawn in both directions, or shared by two lines, is a
// single element of the set.
Edge edge(GridPoint a, GridPoint b) {
    return a < b ? Edge{a, b} : Edge{b, a};
}

// The grid steps of every line: a line from a to b passes every grid point on the way.
std::set<Edge> gridSteps(const Figure& figure) {
    std::set<Edge> steps;
    for (const auto& [a, b] : figure.lines) {
        const int dx = b.x - a.x, dy = b.y - a.y;
        // The gcd counts the steps because grid points on a line lie that many equal parts apart,
        // which also makes dx / n and dy / n exact. From (1, 1) to (5, 3) it is gcd(4, 2) = 2, so
        // the steps are (1, 1)-(3, 2) and (3, 2)-(5, 3).
        const int n = std::gcd(std::abs(dx), std::abs(dy));
        for (int i = 0; i < n; ++i)
            steps.insert(
                edge({a.x + dx / n * i, a.y + dy / n * i}, {a.x + dx / n * (i + 1), a.y + dy / n * (i + 1)}));
    }
    return steps;
}

// Positive when b lies left of the way from o to a, negative when right of it, zero when all three
// are in line.
long long cross(GridPoint o, GridPoint a, GridPoint b) {
    return static_cast<long long>(a.x - o.x) * (b.y - o.y) - static_cast<long long>(a.y - o.y) * (b.x - o.x);
}

// Two grid steps that cross inside both meet between grid points, where no dot can stand.
std::optional<std::string> offGridCrossing(const std::set<Edge>& steps) {
    const std::vector<Edge> all(steps.begin(), steps.end());
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const auto [p, q] = all[i];
            const auto [r, s] = all[j];
            const long long d1 = cross(p, q, r), d2 = cross(p, q, s), d3 = cross(r, s, p),
                            d4 = cross(r, s, q);
            // Each step must have the other's ends strictly on opposite sides. A zero means the
            // steps touch at an end or lie in line, which is allowed. gridSteps leaves no grid
            // point inside a step, so whatever passes this test does cross off the grid.
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
                // The part of the way from p to q where the crossing lies; d3 and d4 differ in
                // sign, so the divisor is never zero. For (1, 1)-(2, 2) and (1, 2)-(2, 1), d3 is
                // -1 and d4 is 1, so t is 0.5 and the text says (1.5, 1.5).
                const double t = static_cast<double>(d3) / static_cast<double>(d3 - d4);
                char at[64];
                std::snprintf(at, sizeof at, "(%.1f, %.1f)", p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
                return "lines cross between grid points near " + std::string(at);
            }
        }
    return std::nullopt;
}

// A straight run of the figure between two points where a blue dot must stand.
struct Run {
    std::vector<GridPoint> points;  // both ends and the grid points between them
};

struct Shape {
    std::vector<GridPoint> corners;  // where the figure ends, turns or branches
    std::vector<Run> runs;
};

// Walks from each corner along straight steps until the next corner. Each run is straight, so its
// two ends differ, and on a finite grid the walk must come to an end.
Shape shapeOf(const std::set<Edge>& steps) {
    std::map<GridPoint, std::vector<GridPoint>> next;
    for (const auto& [a, b] : steps) {
        next[a].push_back(b);
        next[b].push_back(a);
    }
    const auto isCorner = [&](GridPoint p) {
        const auto& n = next.at(p);
        // A point is passed straight through only when it has two neighbours at opposite offsets;
        // one neighbour, three or more, or a bend makes it a corner.
        return n.size() != 2 || n[0].x - p.x != p.x - n[1].x || n[0].y - p.y != p.y - n[1].y;
    };
    Shape shape;
    std::set<Edge> walked;
    for (const auto& [p, around] : next) {
        if (!isCorner(p)) continue;
        shape.corners.push_back(p);
        for (const GridPoint first : around) {
            // A run already walked from its other end has its last step marked, so it is not added
            // a second time.
            if (walked.count(edge(p, first))) continue;
            Run run{{p}};
            GridPoint at = first;
            walked.insert(edge(p, first));
            while (!isCorner(at)) {
                run.points.push_back(at);
                const auto& n = next.at(at);
                // The point just pushed is last in the run, so the one before it is where the walk
                // came from; the other neighbour leads on.
                const GridPoint to = n[0] == run.points[run.points.size() - 2] ? n[1] : n[0];
                walked.insert(edge(at, to));
                at = to;
            }
            run.points.push_back(at);
            shape.runs.push_back(std::move(run));
        }
    }
    return shape;
}

// Joins the ends of every step into trees and counts the roots, the points that are their own
// parent. Every point must be its own root before the first join, hence the two passes.
int pieceCount(const std::set<Edge>& steps) {
    std::map<GridPoint, GridPoint> parent;
    const auto root = [&](GridPoint p) {
        while (!(parent.at(p) == p)) p = parent.at(p);
        return p;
    };
    for (const auto& [a, b] : steps) {
        parent.emplace(a, a);
        parent.emplace(b, b);
    }
    for (const auto& [a, b] : steps) parent[root(a)] = root(b);
    int pieces = 0;
    for (const auto& [p, up] : parent) pieces += p == up;
    return pieces;
}

// Blue dots numbered from `first` and then in the converter's order (rows from the bottom, each
// from the left); black dots likewise; segments in run order.
MapData buildMap(const Shape& shape, const std::vector<std::vector<bool>>& black, GridPoint first, int mapId,
                 const std::string& name) {
    std::vector<GridPoint> blue = shape.corners;
    const auto converterOrder = [](GridPoint a, GridPoint b) {
        return std::pair{a.y, a.x} < std::pair{b.y, b.x};
    };
    // The test for `first` comes ahead of the usual order and gives false when both sides are
    // `first`, as std::sort needs a strict ordering.
    std::sort(blue.begin(), blue.end(), [&](GridPoint a, GridPoint b) {
        if (a == first || b == first) return a == first && !(b == first);
        return converterOrder(a, b);
    });
    std::map<GridPoint, int> blueId;
    MapData map;
    map.mapId = mapId;
    map.mapName = name;
    for (const GridPoint p : blue) {
        // IDs count from 1 in list order, so dot n sits at index n - 1; generateMap relies on this
        // to find the stroke's start.
        blueId[p] = static_cast<int>(map.listBlueDot.size()) + 1;
        map.listBlueDot.push_back({p.x, p.y, blueId[p]});
    }
    // A black dot with the blue IDs at the ends of its run, held back until all runs are read
    // because black dots are numbered by position and not by run.
    struct Carried {
        GridPoint at;
        std::pair<int, int> pair;
    };
    std::vector<Carried> carried;
    for (std::size_t r = 0; r < shape.runs.size(); ++r) {
        const auto& points = shape.runs[r].points;
        const int a = blueId.at(points.front()), b = blueId.at(points.back());
        map.listStraightSegment.push_back({a, b});
        // Only inner points are read from `black`, whose rows must match shape.runs in order and
        // length; the run's ends are blue dots already.
        for (std::size_t i = 1; i + 1 < points.size(); ++i)
            if (black[r][i]) carried.push_back({points[i], {a, b}});
    }
    std::sort(carried.begin(), carried.end(),
              [&](const Carried& a, const Carried& b) { return converterOrder(a.at, b.at); });
    for (const auto& c : carried)
        map.listBlackDot.push_back({c.at.x, c.at.y, static_cast<int>(map.listBlackDot.size()) + 1, c.pair});
    map.mapText = buildMapText(map);
    return map;
}

// Checks the runs against the full list of corners, so a corner that has lost its last run stays a
// root of its own and makes the answer false. The list must not be empty.
bool connected(const Shape& shape) {
    std::map<GridPoint, GridPoint> parent;
    const auto root = [&](GridPoint p) {
        while (!(parent.at(p) == p)) p = parent.at(p);
        return p;
    };
    for (const GridPoint p : shape.corners) parent.emplace(p, p);
    for (const Run& run : shape.runs) parent[root(run.points.front())] = root(run.points.back());
    const GridPoint first = root(shape.corners.front());
    return std::all_of(shape.corners.begin(), shape.corners.end(),
                       [&](GridPoint p) { return root(p) == first; });
}

// The shape less up to `count` runs, each between two points where an odd number of runs (three or
// more) meet, leaving the figure in one piece: each such run left out brings the figure two points
// nearer to one a single stroke draws whole, and leaves no new line end.
Shape withoutRuns(const Shape& shape, int count, Random& random) {
    Shape out = shape;
    // The tries are bounded because there may be no run left that qualifies; the shape then comes
    // back with fewer than `count` runs taken out, and the caller uses it as it is.
    for (int tries = 0; count > 0 && tries < 4 * static_cast<int>(shape.runs.size()); ++tries) {
        const auto r = static_cast<std::size_t>(random.range(0, static_cast<int>(out.runs.size())));
        const auto runsAt = [&](GridPoint p) {
            return std::count_if(out.runs.begin(), out.runs.end(), [&](const Run& run) {
                return run.points.front() == p || run.points.back() == p;
            });
        };
        const auto odd = [&](GridPoint p) {
            const auto n = runsAt(p);
            // Three is the least that works: taking a run away leaves two, while a point with one
            // run would lose its only link.
            return n >= 3 && n % 2 == 1;
        };
        if (!odd(out.runs[r].points.front()) || !odd(out.runs[r].points.back())) continue;
        Shape less = out;
        less.runs.erase(less.runs.begin() + static_cast<std::ptrdiff_t>(r));
        if (!connected(less)) continue;
        out = std::move(less);
        --count;
    }
    return out;
}

// Tries of black-dot choices before the generator gives up on a figure. The whole figure is tried
// first, with ever fewer runs carrying black dots; only then, every kTriesPerLeftOutRun tries, one
// more run is left out, which changes the drawing.
constexpr int kWholeFigureTries = 32;
constexpr int kTriesPerLeftOutRun = 8;
// 32 tries on the whole figure and 8 for each of one to four runs left out: 64 in all.
constexpr int kTries = kWholeFigureTries + 4 * kTriesPerLeftOutRun;

std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * share);
    return text;
}

}  // namespace

std::optional<Figure> parseFigure(const std::string& text, std::string& error) {
    Figure figure;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = "figure line " + std::to_string(number) + ": ";
        // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines
        // are skipped below but still counted, so the reported number matches the text.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        if (keyword == "name") {
            std::getline(words >> std::ws, figure.name);
            // Trailing space goes too, such as the gap before a comment or the carriage return of
            // a Windows line end.
            while (!figure.name.empty() && std::isspace(static_cast<unsigned char>(figure.name.back())))
                figure.name.pop_back();
            continue;
        }
        if (keyword != "line" && keyword != "loop" && keyword != "rect") {
            error = where + "unknown statement \"" + keyword + "\"";
            return std::nullopt;
        }
        std::vector<GridPoint> points;
        for (std::string word; words >> word;) {
            const auto p = parsePoint(word);
            if (!p) {
                error = where + "\"" + word + "\" is not a point x,y";
                return std::nullopt;
            }
            if (!onGrid(*p)) {
                error = where + pointText(*p) + " is off the 11 x 11 grid";
                return std::nullopt;
            }
            points.push_back(*p);
        }
        if (keyword == "rect") {
            if (points.size() != 2 || points[0].x == points[1].x || points[0].y == points[1].y) {
                error = where + "a rectangle takes two opposite corners";
                return std::nullopt;
            }
            const GridPoint a = points[0], c = points[1];
            // The two other corners are made in drawing order: "rect 2,2 8,6" gives (2, 2), (8,
            // 2), (8, 6), (2, 6), and the step after this closes it.
            points = {a, {c.x, a.y}, c, {a.x, c.y}};
        }
        if (keyword != "line") points.push_back(points.front());
        if (points.size() < 2) {
            error = where + "a line takes two points at least";
            return std::nullopt;
        }
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            if (points[i] == points[i + 1]) {
                error = where + "the line stays at " + pointText(points[i]);
                return std::nullopt;
            }
            figure.lines.emplace_back(points[i], points[i + 1]);
        }
    }
    if (figure.name.empty()) {
        error = "the figure has no name";
        return std::nullopt;
    }
    if (figure.lines.empty()) {
        error = "the figure has no lines";
        return std::nullopt;
    }
    return figure;
}

std::string generatedMapNameId(int mapId, const std::string& figureName) {
    char head[16];
    std::snprintf(head, sizeof head, "Map_%02d_", mapId);
    std::string nameId = head;
    bool wordStart = true;
    for (const char c : figureName) {
        const auto u = static_cast<unsigned char>(c);
        // Letters and digits are kept and anything else starts a new word, so "Don't go" becomes
        // "DonTGo". The cast to unsigned char is needed because isalnum and toupper are undefined
        // for negative values.
        if (std::isalnum(u)) nameId += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = !std::isalnum(u);
    }
    return nameId;
}

Generated generateMap(const Figure& figure, std::uint64_t seed, Band band, int mapId) {
    Generated out;
    const std::set<Edge> steps = gridSteps(figure);
    // The cheap checks of the drawing come first, since no choice of black dots could mend what
    // they refuse.
    if (const auto crossing = offGridCrossing(steps)) {
        out.refusal = *crossing;
        return out;
    }
    if (const int pieces = pieceCount(steps); pieces > 1) {
        out.refusal =
            "the figure falls into " + std::to_string(pieces) + " pieces; one stroke cannot draw them";
        return out;
    }
    const Shape shape = shapeOf(steps);
    if (static_cast<int>(shape.runs.size()) > kMaxGeneratedSegments) {
        out.refusal = std::to_string(shape.runs.size()) + " segments; the generator keeps to " +
                      std::to_string(kMaxGeneratedSegments) + " so the solver decides the map quickly";
        return out;
    }

    // A line end is entered and never left, so only the stroke's two ends can lie on one.
    std::map<GridPoint, int> runsAt;
    for (const Run& run : shape.runs) ++runsAt[run.points.front()], ++runsAt[run.points.back()];
    std::string ends;
    int endCount = 0;
    for (const auto& [p, runs] : runsAt)
        if (runs == 1) ends += (endCount++ ? ", " : "") + pointText(p);
    // Runs left out later add no line ends, so this one check holds for every try.
    if (endCount > 2) {
        out.refusal = std::to_string(endCount) + " line ends (" + ends + "); a stroke can finish only two";
        return out;
    }

    Random random(seed);
    std::string lastFault;
    std::optional<std::pair<double, int>> nearest;  // share and bonus closest to the band
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Later tries leave more runs bare: fewer runs a stroke must draw, so more figures complete.
        const bool whole = attempt < kWholeFigureTries;
        const int round = whole ? attempt : (attempt - kWholeFigureTries) % kTriesPerLeftOutRun;
        const int roundLength = whole ? kWholeFigureTries : kTriesPerLeftOutRun;
        // The chance falls within each round and starts again at 1 when another run is left out.
        // Over the whole figure it is 1.0 at try 0, 0.6 at try 16 and 0.225 at try 31.
        const float carryChance = 1.0f - 0.8f * static_cast<float>(round) / static_cast<float>(roundLength);
        // Tries 32 to 39 leave out one run, 40 to 47 two, and 56 to 63 four.
        const int leftOut = whole ? 0 : 1 + (attempt - kWholeFigureTries) / kTriesPerLeftOutRun;
        const Shape kept = withoutRuns(shape, leftOut, random);
        std::vector<std::vector<bool>> black;
        for (const Run& run : kept.runs) {
            std::vector<bool> dots(run.points.size(), false);
            if (run.points.size() > 2 && random.value() < carryChance) {
                for (std::size_t i = 1; i + 1 < run.points.size(); ++i) dots[i] = random.value() < 0.6f;
                // One inner point is set whatever the draws above gave, so a run picked to carry
                // dots never ends up bare.
                dots[static_cast<std::size_t>(random.range(1, static_cast<int>(run.points.size()) - 1))] =
                    true;
            }
            black.push_back(std::move(dots));
        }
        // This first numbering only serves the solver. The stroke it finds may start at another
        // dot, so the map is built again with that dot as number 1.
        MapData map = buildMap(kept, black, kept.corners.front(), mapId, figure.name);
        const StrokeSolution solution = solveStroke(map);
        if (solution.status != SolveStatus::Solved) {
            lastFault = "no complete stroke reaches every blue dot, even with up to " +
                        std::to_string((kTries - kWholeFigureTries) / kTriesPerLeftOutRun) + " runs left out";
            continue;
        }
        const GridPoint start{map.listBlueDot[solution.path.front() - 1].x,
                              map.listBlueDot[solution.path.front() - 1].y};
        map = buildMap(kept, black, start, mapId, figure.name);
        if (const auto findings = validateMap(map); !findings.empty()) {
            lastFault = findings.front();
            continue;
        }
        // The share only grows with the head start.
        for (map.bonus = 0; map.bonus <= map.dotCount() - 3; ++map.bonus) {
            const double share = tableDifficulty(map).winShare();
            const auto distance = [&](double s) { return s < band.low ? band.low - s : s - band.high; };
            if (!nearest || distance(share) < distance(nearest->first)) nearest = {share, map.bonus};
            if (share > band.high) break;
            if (share >= band.low) {
                out.share = share;
                out.map = std::move(map);
                return out;
            }
        }
    }
    // A measured share says more than a fault, so lastFault is reported only when no try was
    // measured.
    if (!nearest) {
        out.refusal = lastFault;
    } else {
        out.refusal = "cannot bring it into " + percent(band.low) + " to " + percent(band.high) +
                      ": the nearest was " + percent(nearest->first) + " with head start " +
                      std::to_string(nearest->second);
    }
    return out;
}

}  // namespace dd::tools
