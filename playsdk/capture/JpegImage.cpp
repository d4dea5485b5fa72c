/*
 * Compresses RGB rows to JPEG with libjpeg-turbo, and frees the handle and the library-allocated
 * output on every return.
 */
#include "JpegImage.h"

#include <turbojpeg.h>

#include <memory>

namespace kvplay {
namespace {

constexpr int kQuality = 90;

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

}  // namespace

bool encodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, std::size_t stride, std::vector<uint8_t>& out) {
    const std::unique_ptr<void, HandleCloser> handle(tjInitCompress());
    if (!handle)
        return false;
    unsigned char* encoded = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(handle.get(), rgb, width, static_cast<int>(stride), height, TJPF_RGB, &encoded,
                                   &size, TJSAMP_420, kQuality, 0);
    // Taken before the result check, so that a buffer left by a failed compression is freed too.
    // The bytes are copied into out before the library buffer is released.
    const std::unique_ptr<unsigned char, BufferFree> owned(encoded);
    if (result != 0 || !encoded)
        return false;
    out.assign(encoded, encoded + size);
    return true;
}

}  // namespace kvplay
