// The grid of mazeplan: sizeX columns by sizeY rows of square cells, each holding
// one mark (' ' free, 'X' wall, 'Y' walked). It draws itself on the graphics
// screen with the largest cell size that lets it fit there.
#pragma once

#include <memory>

class table {
public:
    // The graphics screen must be open: the cell size comes from its extent.
    table(int x, int y);

    int getsizeX() const { return sizeX; }
    int getsizeY() const { return sizeY; }

    void init(int x, int y);  // marks the cell free
    void makewall(int x, int y);
    void makepass(int x, int y);  // marks the cell walked
    int iswall(int x, int y) const;
    int ispass(int x, int y) const;

    void show();                   // every cell, the walls and the labels
    void blockwalk(int x, int y);  // the walker's marker
    void unwalk(int x, int y);     // clears the cell's fill area, marker and wall alike

    // The marks in storage order: column by column.
    const char* cells() const { return tbl.get(); }

private:
    char& cell(int x, int y) const { return tbl[x * sizeY + y]; }
    void fill(int x, int y, int colour);

    std::unique_ptr<char[]> tbl;
    int sizeX;
    int sizeY;
    int scale;  // edge of one cell in pixels
};

int min(int value1, int value2);
