// Reads a maze walk back from the graphics trace: where the walker's marker stood
// at each pause, where it stands at the end, and the texts drawn. Both walkers
// fill a cell's area from (x*s + 2, y*s + 12), so one reader and one
// turn-by-turn check serve both.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing.h"

namespace walktrace {

using Cell = std::pair<int, int>;
inline constexpr Cell none{-1, -1};

struct Walk {
    std::vector<Cell> turns;          // the marker's cell at each pause (none: no marker)
    Cell marker = none;               // the marker's cell at the end
    std::vector<std::string> texts;   // outtextxy lines as traced
    std::vector<std::string> pauses;  // delay lines as traced
};

// scale: cell edge in pixels; marker: the marker's fill colour. A bar in colour 0
// erases the marker; bars in other colours are ignored.
inline Walk read(const std::vector<std::string>& trace, int scale, int marker) {
    Walk walk;
    int fill = -1;
    for (const std::string& line : trace) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        if (op == "setfillstyle") {
            int pattern = 0;
            in >> pattern >> fill;
        } else if (op == "bar") {
            int left = 0;
            int top = 0;
            in >> left >> top;
            if (fill == marker) walk.marker = {(left - 2) / scale, (top - 12) / scale};
            else if (fill == 0) walk.marker = none;
        } else if (op == "delay") {
            walk.turns.push_back(walk.marker);
            walk.pauses.push_back(line);
        } else if (op == "outtextxy") {
            walk.texts.push_back(line);
        }
    }
    return walk;
}

// A straight run of cells from `from` to `to` (same column or same row), both included.
inline std::vector<Cell> run(Cell from, Cell to) {
    std::vector<Cell> cells;
    const int dx = (to.first > from.first) - (to.first < from.first);
    const int dy = (to.second > from.second) - (to.second < from.second);
    for (Cell c = from;; c = {c.first + dx, c.second + dy}) {
        cells.push_back(c);
        if (c == to) break;
    }
    return cells;
}

inline std::vector<Cell> join(std::initializer_list<std::vector<Cell>> pieces) {
    std::vector<Cell> all;
    for (const auto& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// How a walker shows its walk.
struct Walker {
    int scale;                 // cell edge in pixels
    int marker;                // the marker's fill colour
    int pause_ms;              // the pause after each turn
    Cell finish;               // the finish cell
    std::string success_text;  // traced outtextxy line when the finish is reached
    std::string failure_text;  // ... and when it cannot be
};

// Runs `walk` (the graphics screen open, the grid drawn) and checks it turn by
// turn: the marker's cell at each pause, one pause per turn and no other
// program time, the closing text, where the marker ends, and no console output.
inline void expect_walk(const Walker& walker, const std::vector<Cell>& turns, bool finish,
                        const std::function<bool()>& walk) {
    vgalab::testing::clear_trace();
    const std::int64_t start = vgalab::testing::now_ns();

    EXPECT_EQ(walk(), finish);

    const Walk w = read(vgalab::testing::trace(), walker.scale, walker.marker);
    EXPECT_EQ(w.turns, turns);
    EXPECT_EQ(w.pauses, std::vector<std::string>(turns.size(), "delay " + std::to_string(walker.pause_ms)));
    EXPECT_EQ(w.texts, std::vector<std::string>{finish ? walker.success_text : walker.failure_text});
    EXPECT_EQ(w.marker, finish ? walker.finish : none);
    const std::int64_t elapsed = vgalab::testing::now_ns() - start;
    const std::int64_t paused = static_cast<std::int64_t>(turns.size()) * walker.pause_ms * 1'000'000;
    EXPECT_GE(elapsed, paused);
    EXPECT_LT(elapsed, paused + 1'000'000);
    EXPECT_EQ(vgalab::testing::output(), "") << "the stacks never overflow or run dry";
}

}  // namespace walktrace
