// Reads a maze walk back from the graphics trace: where the walker's marker stood
// at each pause, where it stands at the end, and the texts drawn. Both walkers
// fill a cell's area from (x*s + 2, y*s + 12), so one reader serves both.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
            if (fill == marker)
                walk.marker = {(left - 2) / scale, (top - 12) / scale};
            else if (fill == 0)
                walk.marker = none;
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

}  // namespace walktrace
