/*
 * Maps the mode names a window sends to the player library's numeric codes by a linear search of a
 * fixed table, matching names exactly and case-sensitively.
 */
#include "PlayModes.h"

#include <array>
#include <utility>

namespace tarn {

int playModeCode(const QString& name) {
    static const std::array<std::pair<const char*, int>, 11> modes{{
        {"normal", 1},
        {"pause", 3},
        {"single frame", 48},
        {"2 times slower", 4},
        {"4 times slower", 5},
        {"8 times slower", 6},
        {"16 times slower", 7},
        {"2 times faster", 16},
        {"4 times faster", 17},
        {"8 times faster", 18},
        {"16 times faster", 19},
    }};
    for (const auto& [text, code] : modes)
        if (name == QLatin1String(text))
            return code;
    // setPlayMode treats -1 as an unknown name and sends nothing to the library.
    return -1;
}

}  // namespace tarn
