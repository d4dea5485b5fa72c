/*
 * Reuses or builds store.img in a cache folder, keyed by a stamp file. The stamp holds the
 * recipe's content version and the layout's fingerprint. On a mismatch, the stamp is deleted, the
 * image is rebuilt and closed, and only then is the new stamp written.
 */
#include "StoreImage.h"

#include <chrono>
#include <fstream>
#include <string>

#include "IndexAreaWriter.h"

namespace storebench {
namespace {

std::string stampFor(const ImageRecipe& recipe) {
    // Produces "layout <contentVersion> <fingerprint>" and a newline, so a change in either forces
    // a rebuild.
    return "layout " + std::to_string(recipe.contentVersion) + " " + std::to_string(fingerprint(recipe.layout)) + "\n";
}

std::string readStamp(const std::filesystem::path& path) {
    std::ifstream in(path);
    // A missing stamp reads as an empty string, which never equals a wanted stamp because that
    // always begins with "layout".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::filesystem::path ensureStoreImage(const std::filesystem::path& folder, const ImageRecipe& recipe,
                                       std::ostream& log) {
    const std::filesystem::path image = folder / "store.img";
    const std::filesystem::path stamp = folder / "layout";
    const std::string wanted = stampFor(recipe);
    if (std::filesystem::exists(image) && readStamp(stamp) == wanted)
        return image;

    log << "Building the store image " << image.string() << " ...\n" << std::flush;
    const auto started = std::chrono::steady_clock::now();
    std::filesystem::create_directories(folder);
    // Without this removal, a build that throws part way could leave the old stamp beside a
    // half-written image.
    std::filesystem::remove(stamp);
    {
        // This scope closes the file before the stamp is written.
        const ImageFile file(image, recipe.diskBytes);
        writeIndexAreas(file, recipe.layout);
        for (const PlannedFile& f : recipe.layout.files)
            if (f.holdsBytes && recipe.writeData)
                recipe.writeData(file, f);
    }
    // The stamp comes last: an interrupted build is built again.
    std::ofstream(stamp) << wanted;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    log << "Built in " << took.count() << " s\n";
    return image;
}

}  // namespace storebench
