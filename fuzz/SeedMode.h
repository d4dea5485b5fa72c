// Every target writes its own seeds: run with TARN_FUZZ_SEEDS=FOLDER, as scripts/fuzz does, it writes
// them into FOLDER and ends before any fuzzing.
#pragma once

#include <cstdlib>
#include <string>

namespace fuzzseeds {

// The body of each target's LLVMFuzzerInitialize. `end` is std::exit, which runs the clean-ups at exit
// (a store written for the seeds is removed), or std::_Exit for targets that skip them: the encoders
// and Qt keep memory to the end, which the leak check at exit would report.
template <typename WriteSeeds>
int writeSeedsWhenAsked(WriteSeeds writeSeeds, void (*end)(int) = std::exit) {
    if (const char* folder = std::getenv("TARN_FUZZ_SEEDS")) {
        writeSeeds(std::string(folder));
        end(0);
    }
    return 0;
}

}  // namespace fuzzseeds
