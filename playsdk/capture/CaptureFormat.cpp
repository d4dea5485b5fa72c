/*
 * Maps caller numbers and file names to capture formats.
 */
#include "CaptureFormat.h"

#include <strings.h>

#include <cstring>

namespace kvplay {

std::optional<CaptureFormat> captureFormatOf(int32_t number) {
    // The enum runs without gaps from Bmp (0) to I420 (4), so a range check is enough.
    if (number < static_cast<int32_t>(CaptureFormat::Bmp) || number > static_cast<int32_t>(CaptureFormat::I420))
        return std::nullopt;
    return static_cast<CaptureFormat>(number);
}

CaptureFormat captureFormatForPath(const char* path) {
    // path must not be null. Example: "/tmp/a.b/shot" has no dot after its last slash and is JPEG;
    // "x.tar.PNG" is PNG; "x." has an empty extension and is JPEG.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return CaptureFormat::Jpeg;
    const char* extension = dot + 1;
    struct Known {
        const char* extension;
        CaptureFormat format;
    };
    static constexpr Known kKnown[] = {{"bmp", CaptureFormat::Bmp},
                                       {"png", CaptureFormat::Png},
                                       {"rgb24", CaptureFormat::Rgb24},
                                       {"yuv420", CaptureFormat::I420}};
    for (const Known& k : kKnown)
        if (strcasecmp(extension, k.extension) == 0)
            return k.format;
    return CaptureFormat::Jpeg;
}

}  // namespace kvplay
