/*
 * Stores one byte per cell in row-major order. The byte is 1 for an ordinary window, n at the
 * top-left of an n x n merged window, and 0 for a cell that a merged window covers. merge writes
 * these bytes; the readers count or list the nonzero ones.
 */
#include "KVVideoScreenLayout.h"

#include <algorithm>

// rows * columns cells, all 1; the uint8 arguments cap the grid at 255 x 255.
KVVideoScreenLayout::KVVideoScreenLayout(std::uint8_t rows, std::uint8_t columns)
    : rows_(rows), columns_(columns), spans_(static_cast<std::size_t>(rows) * columns, 1) {}

int KVVideoScreenLayout::cell(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return 0;
    return spans_[static_cast<std::size_t>(row) * columns_ + column];
}

bool KVVideoScreenLayout::merge(int row, int column, int span) {
    if (span < 2 || row < 0 || column < 0 || row + span > rows_ || column + span > columns_)
        return false;
    // Every cell is checked before anything is written, so a refused merge changes nothing.
    // Example: on 3x3, after merge(0,0,2), merge(1,1,2) meets cell (1,1) = 0 and is refused.
    for (int r = row; r < row + span; ++r)
        for (int c = column; c < column + span; ++c)
            if (cell(r, c) != 1)
                return false;
    for (int r = row; r < row + span; ++r)
        for (int c = column; c < column + span; ++c)
            spans_[static_cast<std::size_t>(r) * columns_ + c] = 0;
    spans_[static_cast<std::size_t>(row) * columns_ + column] = static_cast<std::uint8_t>(span);
    return true;
}

int KVVideoScreenLayout::windowCount() const {
    // Example: 3x3 with one 2x2 merge gives 9 - 4 + 1 = 6 windows.
    return static_cast<int>(std::count_if(spans_.begin(), spans_.end(), [](std::uint8_t span) { return span != 0; }));
}

std::vector<KVVideoScreenLayout::WindowCell> KVVideoScreenLayout::windowCells() const {
    std::vector<WindowCell> windows;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (const int span = cell(r, c); span != 0)
                windows.push_back({r, c, span});
    return windows;
}
