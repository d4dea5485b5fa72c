// The fixed set of grid arrangements the video windows can take. The index of an arrangement is its
// layout number everywhere: in the layout menu's signal and when the controller applies a layout.
#pragma once

#include <vector>

#include "KVVideoScreenLayout.h"

class KVVideoScreenLayoutManager {
public:
    // The set is the same for the whole program, so it is built once.
    static const KVVideoScreenLayoutManager& instance();

    int count() const { return static_cast<int>(layouts_.size()); }
    // Null for an index outside the set.
    const KVVideoScreenLayout* layoutAt(int index) const;

private:
    KVVideoScreenLayoutManager();

    std::vector<KVVideoScreenLayout> layouts_;
};
