// A benchmark image in its cache folder: built when missing or when it was made from another layout.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "ImageFile.h"
#include "StoreLayout.h"

namespace storebench {

struct ImageRecipe {
    const StoreLayout& layout;
    uint64_t diskBytes;
    // Raise when the bytes written change in a way the layout's fingerprint cannot see (frame contents).
    int contentVersion = 1;
    // Writes the bytes of each file marked holdsBytes; a store of index records alone needs none.
    std::function<void(const ImageFile&, const PlannedFile&)> writeData;
};

// The path of an image that holds the recipe's layout. Throws when it cannot be built.
std::filesystem::path ensureStoreImage(const std::filesystem::path& folder, const ImageRecipe& recipe,
                                       std::ostream& log);

}  // namespace storebench
