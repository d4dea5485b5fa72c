/*
 * Builds each layout once from a constant table and keeps it in a vector. Each table entry is a
 * grid size plus the merges applied to it in order. An entry's position is its layout number, so
 * reordering the table renumbers layouts for every caller. layoutAt bounds-checks the number.
 */
#include "KVVideoScreenLayoutManager.h"

#include <vector>

namespace {

// The arguments of one KVVideoScreenLayout::merge call.
struct Merge {
    int row;
    int column;
    int span;
};

struct Arrangement {
    std::uint8_t rows;
    std::uint8_t columns;
    std::vector<Merge> merges;
};

// In layout-number order; the comment is the number of windows each one shows.
const Arrangement kArrangements[] = {
    {1, 1, {}},                                          // 1
    {2, 2, {}},                                          // 4
    {3, 3, {{0, 0, 2}}},                                 // 6
    {4, 4, {{0, 0, 3}}},                                 // 8
    {3, 3, {}},                                          // 9
    {4, 4, {{0, 0, 2}, {0, 2, 2}}},                      // 10
    {5, 5, {{0, 0, 4}}},                                 // 10
    {4, 4, {{1, 1, 2}}},                                 // 13
    {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},  // 13
    {5, 5, {{0, 0, 3}, {0, 3, 2}}},                      // 14
    {4, 4, {}},                                          // 16
    {5, 5, {{0, 0, 3}}},                                 // 17
    {5, 5, {{0, 0, 2}, {0, 2, 2}}},                      // 19
    {5, 5, {{0, 0, 2}}},                                 // 22
    {5, 5, {}},                                          // 25
    {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}},  // 32
    {8, 8, {}},                                          // 64
    {12, 12, {{0, 0, 3}, {0, 3, 3}}},                    // 128
    {5, 7, {}},                                          // 35
    {7, 8, {}},                                          // 56
};

}  // namespace

const KVVideoScreenLayoutManager& KVVideoScreenLayoutManager::instance() {
    // A function-local static, built on the first call; C++ makes its initialisation happen once
    // even with concurrent callers.
    static const KVVideoScreenLayoutManager manager;
    return manager;
}

KVVideoScreenLayoutManager::KVVideoScreenLayoutManager() {
    for (const Arrangement& arrangement : kArrangements) {
        KVVideoScreenLayout& layout = layouts_.emplace_back(arrangement.rows, arrangement.columns);
        // Merges are applied in table order, so a later merge can only use cells an earlier one
        // left ordinary; the result of merge is not checked here.
        for (const Merge& merge : arrangement.merges)
            layout.merge(merge.row, merge.column, merge.span);
    }
}

const KVVideoScreenLayout* KVVideoScreenLayoutManager::layoutAt(int index) const {
    // Both negatives and numbers at or past count() give null.
    if (index < 0 || index >= count())
        return nullptr;
    return &layouts_[static_cast<std::size_t>(index)];
}
