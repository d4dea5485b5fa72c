/*
 * Holds the one function-local mutex that locked() takes around every reader call.
 */
#include "ReaderLock.h"

namespace tarn {

std::mutex& readerMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace tarn
