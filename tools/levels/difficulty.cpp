/*
 * Estimates a map's difficulty by drawing random strokes and counting those that would win the
 * duel. The dots a stroke collects are added to the hero's starting HP, and planDuel settles the
 * fight. The table variant uses a fixed seed and stroke count, so its random draws start alike for
 * each map.
 */
#include "difficulty.h"

#include <vector>

#include "duel/duel_plan.h"
#include "levels/stroke.h"

namespace dd::tools {

namespace {

// One random walk of legal moves; the collected dots it ends with.
int scribble(const MapData& map, Random& random) {
    Stroke stroke(map);
    const StrokeRules& rules = *stroke.rules();
    // The upper bound is exclusive: 3 blue dots give 1 to 3. A walk that cannot start scores 0 yet
    // still counts as a stroke.
    if (rules.blueCount() == 0 || !stroke.start(random.range(1, rules.blueCount() + 1))) return 0;
    std::vector<int> moves;
    for (;;) {
        moves.clear();
        for (int index : rules.segmentsAt(stroke.end())) {
            const StrokeRules::Segment& segment = rules.segment(index);
            const int to = segment.a == stroke.end() ? segment.b : segment.a;
            if (stroke.canMove(to)) moves.push_back(to);
        }
        if (moves.empty()) break;
        stroke.move(moves[static_cast<std::size_t>(random.range(0, static_cast<int>(moves.size())))]);
    }
    return static_cast<int>(stroke.collected().size());
}

}  // namespace

Difficulty measureDifficulty(const MapData& map, Random& random, int strokes) {
    Difficulty d;
    for (int i = 0; i < strokes; ++i) {
        const int collected = scribble(map, random);
        ++d.strokes;
        d.wins += planDuel(heroStartHP(map) + collected, enemyHP(map)).heroWins;
    }
    return d;
}

Difficulty tableDifficulty(const MapData& map) {
    Random random(kDifficultySeed);
    return measureDifficulty(map, random, kDifficultyStrokes);
}

}  // namespace dd::tools
