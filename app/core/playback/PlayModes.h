// The play modes a window may ask for by name, with the codes the player library knows them by.
#pragma once

#include <QString>

namespace tarn {

// The code of a mode name ("normal", "pause", "single frame", "2 times slower" ... "16 times faster"),
// or -1 for a name that is none of them.
int playModeCode(const QString& name);

}  // namespace tarn
