// Where a playback run's pictures go: the window's native surface, which the player library draws into.
// The surface keeps the binding when its native window is replaced, so the run needs no widgets.
#pragma once

#include "KVPlay.h"

namespace tarn {

class PlaySurface {
public:
    // Hands the native window to the instance now and whenever it is replaced; null unbinds.
    virtual void bindPlayer(void* handle, const KVPlayPlayOptions& options) = 0;

protected:
    ~PlaySurface() = default;
};

}  // namespace tarn
