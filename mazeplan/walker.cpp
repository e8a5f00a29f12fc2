/*
 * Asks for a grid size, puts walls on the grid and searches it for a way by single steps with
 * backtracking. Walls have to be in the table before walk runs, since it only reads them. A false
 * from asknumber passes straight up through askcount, asksize and placewalls. placewalls and walk
 * both overwrite the shared i and j, so neither can rely on values the other left.
 */
#include "walker.h"

#include <cstdint>

#include "console.h"
#include "graphics.h"
#include "stack.h"

int i;
int j;

namespace {

constexpr long long largest_int = 32767;  // the old machine's int

}  // namespace

bool asknumber(const char* prompt, int& value) {
    for (;;) {
        dos::cout << prompt;
        // Wider than the accepted range, so 40000 is read as a number and then refused by the test
        // below.
        long long answer = 0;
        const bool read = static_cast<bool>(dos::cin >> answer);
        if (read && answer >= -largest_int - 1 && answer <= largest_int) {
            value = static_cast<int>(answer);
            return true;
        }
        // More digits than any variable holds is too large all the same.
        if (read || dos::cin.out_of_range()) {
            dos::cin.clear();
            dos::cout << "\n Number out of range";
            continue;
        }
        if (dos::cin.eof()) return false;
        // The text that failed is still unread: without dropping the line, the loop would meet it
        // again forever.
        dos::cin.clear();
        dos::cin.ignore_line();
        dos::cout << "\n Please enter a number";
    }
}

bool askchar(const char* prompt, char& value) {
    dos::cout << prompt;
    return static_cast<bool>(dos::cin >> value);
}

namespace {

bool askcount(const char* prompt, int& value) {
    for (;;) {
        if (!asknumber(prompt, value)) return false;
        if (value >= 1) return true;
        dos::cout << "\n Number must be at least 1";
    }
}

}  // namespace

bool asksize(int& col, int& row) {
    for (;;) {
        if (!askcount("\nNumber of column : ", col)) return false;
        if (!askcount("\nNumber of row : ", row)) return false;
        // 200 by 200 makes 40000 cells, so both questions come again; 181 by 181 makes 32761 and
        // passes.
        if (static_cast<long long>(col) * row <= largest_int) return true;
        dos::cout << "\n Grid too large";
    }
}

bool placewalls(table& tb, int wall, char conf) {
    const int col = tb.getsizeX();
    const int row = tb.getsizeY();
    for (i = 0; i < wall; i++) {
        if (conf == 'y' || conf == 'Y') {
            // The draw is a cell number in row order, taken in 16-bit arithmetic.
            const auto cells = static_cast<std::int16_t>(col * row);
            j = static_cast<std::int16_t>(dos::rand() % cells);
            // With 5 columns, a draw of 17 is column 2, row 3. A cell drawn twice uses up two
            // turns.
            tb.makewall(j % col, j / col);
            continue;
        }
        int r = 0;
        int c = 0;
        for (;;) {
            if (!asknumber("\nmake wall to row : ", r)) return false;
            if (!asknumber("             col : ", c)) return false;
            if (r > row || c > col || r < 1 || c < 1) dos::cout << "\n Invalid row or column";
            else break;
        }
        tb.makewall(c - 1, r - 1);
    }
    return true;
}

bool walk(table& tb) {
    const int lastx = tb.getsizeX() - 1;
    i = 0;
    j = tb.getsizeY() - 1;
    // Enough for a grid that asksize accepts: a cell is pushed only while unpassed, and moves up
    // or right cannot re-enter the start.
    const int capacity = static_cast<std::int16_t>(tb.getsizeX() * tb.getsizeY());
    Stack stx(capacity);
    Stack sty(capacity);
    stx.push(i);
    sty.push(j);
    tb.blockwalk(i, j);
    while (i < lastx || j > 0) {
        tb.unwalk(i, j);
        if (j > 0 && tb.iswall(i, j - 1) == 0 && tb.ispass(i, j - 1) == 0) {
            j = j - 1;
            stx.push(i);
            sty.push(j);
            tb.blockwalk(i, j);
            tb.makepass(i, j);
        } else if (i + 1 <= lastx && tb.iswall(i + 1, j) == 0 && tb.ispass(i + 1, j) == 0) {
            i = i + 1;
            stx.push(i);
            sty.push(j);
            tb.blockwalk(i, j);
            tb.makepass(i, j);
        } else {
            if (stx.empty()) {
                dos::outtextxy(100, 400, "Can't walk to finish");
                break;
            }
            // The first pop after a move gives the current cell itself, the next one its
            // predecessor. A popped cell is not pushed again: up was tried first, so at most the
            // move right is left.
            i = stx.pop();
            j = sty.pop();
            tb.blockwalk(i, j);
        }
        dos::delay(100);
    }
    if (i == lastx && j == 0) {
        dos::outtextxy(250, 470, "Successfull");
        return true;
    }
    return false;
}

int inputended() {
    // Closed first, so that the message goes to standard output.
    dos::closegraph();
    dos::cout << "\nInput ended" << dos::endl;
    return 1;
}
