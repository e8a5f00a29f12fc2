// The grid of mazedemo: 8 x 8 cells, each holding one mark (' ' free, 'X' wall,
// 'Y' walked), and the free functions that draw cells 50 pixels wide.
#pragma once

class table {
public:
    table() {}  // the cells stay unset until init

    char get(int x, int y) const { return tbl[x][y]; }
    void init(int x, int y) { tbl[x][y] = ' '; }
    void makewall(int x, int y) { tbl[x][y] = 'X'; }
    void makepass(int x, int y) { tbl[x][y] = 'Y'; }
    int iswall(int x, int y) const { return tbl[x][y] == 'X' ? 1 : 0; }
    int ispass(int x, int y) const { return tbl[x][y] == 'Y' ? 1 : 0; }

    // The marks in storage order: column by column.
    const char* cells() const { return &tbl[0][0]; }

private:
    char tbl[8][8];
    [[maybe_unused]] int wall = 0;  // nothing reads it; set so that copies of the grid copy a value
};

void block(int x, int y);      // the cell's outline
void blockwall(int x, int y);  // a grey wall bar
void blockwalk(int x, int y);  // the walker's light red marker
void unwalk(int x, int y);     // clears the fill area, marker and wall alike
void show(table tb);           // every outline, each wall after its cell's outline
