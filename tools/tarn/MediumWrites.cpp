/*
 * Holds the two process-wide flags that CLI11 sets when --repair or --write is parsed. The
 * functions that read them give meaningful answers only after parsing.
 */
#include "MediumWrites.h"

#include "Failure.h"

namespace tarn {
namespace {

bool repairAsked = false;
bool writeAsked = false;

}  // namespace

void addRepairFlag(CLI::App& command) {
    command.add_flag("--repair", repairAsked,
                     "Write the repairs of an unfinished store to the medium (default: keep them in memory and leave "
                     "the store bit-identical)");
}

void addWriteFlag(CLI::App& command) {
    command.add_flag("--write", writeAsked, "Allow the change to be written to the store");
}

// Either flag is enough: with --write, the attach's repairs are written as well.
bool repairsReachTheMedium() { return repairAsked || writeAsked; }

void requireWriteFlag(const std::string& what) {
    if (!writeAsked)
        throw Failure(what + " changes the medium: add --write to allow it");
}

}  // namespace tarn
