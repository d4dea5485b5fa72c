// The one lock in front of both reader libraries. They keep their disks, searches and read handles in
// globals without locks of their own, and the program calls them from a search worker, the frame
// sources and the GUI thread at once; every call holds this lock for the call and no longer.
#pragma once

#include <mutex>

namespace tarn {

std::mutex& readerMutex();

template <class F>
auto locked(F call) {
    const std::lock_guard lock(readerMutex());
    return call();
}

}  // namespace tarn
