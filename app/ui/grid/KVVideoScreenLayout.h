// One grid arrangement of the video windows: rows x columns cells, some merged into square big windows.
// No widget: the controller reads the cells and places its windows.
#pragma once

#include <cstdint>
#include <vector>

class KVVideoScreenLayout {
public:
    // Where one window goes: its top-left cell and how many rows and columns it spans.
    struct WindowCell {
        int row;
        int column;
        int span;
        bool operator==(const WindowCell&) const = default;
    };

    // Every cell starts as an ordinary one-cell window.
    KVVideoScreenLayout(std::uint8_t rows, std::uint8_t columns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // The span of the window whose top-left corner is this cell: 1 ordinary, n for an n x n window,
    // 0 for a cell a big window covers or a cell outside the grid.
    int cell(int row, int column) const;

    // Turns the span x span square at (row, column) into one big window. Refused, leaving the grid as it
    // was, unless the square lies inside the grid, is bigger than one cell and covers only ordinary cells.
    bool merge(int row, int column, int span);

    int windowCount() const;
    // The windows in the order they are filled: row by row, column by column.
    std::vector<WindowCell> windowCells() const;

private:
    int rows_;
    int columns_;
    std::vector<std::uint8_t> spans_;  // row-major
};
