/*
 * Places random walls and searches for a way through with backtracking. The stacks stx and sty
 * hold columns and rows of the path and must be pushed and popped together; the 'Y' mark keeps a
 * cell from being entered twice.
 */
#include "walker.h"

#include "console.h"
#include "graphics.h"
#include "stack.h"

int i;
int j;

void makewalls(table& tb) {
    for (i = 0; i < 20; i++) {
        // The draw is a cell's position in storage order, column by column.
        j = dos::rand() % 64;
        // A draw of 19 gives column 2, row 3.
        tb.makewall(j / 8, j % 8);
    }
}

namespace {

bool canenter(const table& tb, int x, int y) { return tb.iswall(x, y) == 0 && tb.ispass(x, y) == 0; }

}  // namespace

bool walk(table& tb) {
    i = 0;
    j = 7;
    Stack stx(64);
    Stack sty(64);
    stx.push(i);
    sty.push(j);
    blockwalk(i, j);
    int ch = 0;  // 0: try up first, 1: try right first
    while (i < 7 || j > 0) {
        unwalk(i, j);
        const bool up = j > 0 && canenter(tb, i, j - 1);
        const bool right = i + 1 <= 7 && canenter(tb, i + 1, j);
        int move = -1;  // 0 up, 1 right, -1 back
        if (ch == 0) move = up ? 0 : right ? 1 : -1;
        else move = right ? 1 : up ? 0 : -1;
        if (move >= 0) {
            if (move == 0) j = j - 1;
            else i = i + 1;
            stx.push(i);
            sty.push(j);
            blockwalk(i, j);
            tb.makepass(i, j);
            ch = move;
        } else {
            if (stx.empty()) {
                dos::outtextxy(410, 100, "Can't walk to finish");
                return false;
            }
            // Right after a forward move the top is the cell the walker stands on, so the first
            // step back stays in place and costs a turn.
            i = stx.pop();
            j = sty.pop();
            blockwalk(i, j);
        }
        dos::delay(500);
    }
    dos::outtextxy(410, 20, "Finish");
    return true;
}
