// Captures: the picture on screen written to a file or handed to a callback, the next picture drawn
// written on request, and decoded pictures handed to a callback instead of being shown.
#include <atomic>
#include <cstring>
#include <string>
#include <utility>

#include "CNetStreamPlay.h"
#include "CaptureFormat.h"
#include "Clock.h"
#include "PictureEncoder.h"

namespace kvplay {
namespace {

constexpr int64_t kDrawnPictureWaitUs = 3'000'000;
constexpr std::size_t kRequestPathLimit = 256;

}  // namespace

// Owned by the caller waiting for it and by the render work item that took it, whichever lets go last.
// Exactly one of them claims the write: the render item after a draw, or the caller when its wait ends.
struct CNetStreamPlay::CaptureRequest {
    explicit CaptureRequest(const char* file) : path(file) {}
    bool claim() { return !claimed.exchange(true); }

    const std::string path;
    std::atomic<bool> claimed{false};
    int32_t result = -1;  // set before written
    Event written{true};
};

std::shared_ptr<PictureDescriptor> CNetStreamPlay::pictureToCapture() {
    if (!started_)
        return nullptr;
    std::lock_guard picture(pictureLock_);
    // The still picture a caller handed in is not a decoded picture.
    if (!current_ || current_ == kept_)
        return nullptr;
    return current_;
}

int32_t CNetStreamPlay::capturePicture(const char* path) {
    if (!path)
        return -1;
    const std::shared_ptr<PictureDescriptor> picture = pictureToCapture();
    return picture && capturePictureToFile(*picture, path) ? 0 : -1;
}

int32_t CNetStreamPlay::capturePictureToCallback(void* callback, void* user, int32_t format) {
    const std::optional<CaptureFormat> chosen = captureFormatOf(format);
    if (!callback || !chosen)
        return -1;
    const std::shared_ptr<PictureDescriptor> picture = pictureToCapture();
    std::vector<uint8_t> image;
    if (!picture || !encodePicture(*picture, *chosen, image))
        return -1;
    reinterpret_cast<KVPlayCaptureCallback>(callback)(image.data(), static_cast<uint32_t>(image.size()), format, user);
    return 0;
}

int32_t CNetStreamPlay::capturePictureEx(const char* const* path) {
    if (!path || !*path || !**path || strnlen(*path, kRequestPathLimit) >= kRequestPathLimit)
        return -1;
    const auto request = std::make_shared<CaptureRequest>(*path);
    {
        std::lock_guard guard(captureRequestLock_);
        captureRequests_.push_back(request);
    }
    if (engineClock().waitEvent(request->written, kDrawnPictureWaitUs))
        return request->result;
    if (!request->claim()) {
        // The render item is writing it now.
        request->written.wait();
        return request->result;
    }
    {
        std::lock_guard guard(captureRequestLock_);
        std::erase(captureRequests_, request);
    }
    return capturePicture(request->path.c_str());
}

CNetStreamPlay::CaptureRequests CNetStreamPlay::takeCaptureRequests() {
    std::lock_guard guard(captureRequestLock_);
    return std::exchange(captureRequests_, {});
}

void CNetStreamPlay::answerCaptureRequests(CaptureRequests requests, const PictureDescriptor& picture, bool drawn) {
    if (requests.empty())
        return;
    if (!drawn) {
        std::lock_guard guard(captureRequestLock_);
        captureRequests_.insert(captureRequests_.begin(), requests.begin(), requests.end());
        return;
    }
    for (const std::shared_ptr<CaptureRequest>& request : requests) {
        if (!request->claim())
            continue;  // its caller stopped waiting and writes it itself
        request->result = capturePictureToFile(picture, request->path.c_str()) ? 0 : -1;
        request->written.set();
    }
}

int32_t CNetStreamPlay::setCapturePictureCallback(void* callback, void* user, int32_t format) {
    if (callback && !captureFormatOf(format))
        return -1;
    std::lock_guard guard(decodedCallbackLock_);
    decodedCallback_ = reinterpret_cast<KVPlayDecodedPictureCallback>(callback);
    decodedUser_ = user;
    decodedFormat_ = format;
    return 0;
}

bool CNetStreamPlay::handOverDecodedPicture(const PictureDescriptor& picture) {
    std::lock_guard guard(decodedCallbackLock_);
    if (!decodedCallback_)
        return false;
    std::vector<uint8_t> image;
    // A picture that cannot be encoded is dropped all the same: the caller asked for none to be shown.
    if (encodePicture(picture, *captureFormatOf(decodedFormat_), image))
        decodedCallback_(image.data(), static_cast<uint32_t>(image.size()),
                         static_cast<int64_t>(picture.frameHeader().Time), decodedUser_);
    return true;
}

}  // namespace kvplay
