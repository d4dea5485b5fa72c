// The record file calls of the library's C interface that read its own MP4 files back, and the
// normalisation that tells what reading gives back for a record written. No exception leaves them.
#include <filesystem>
#include <memory>

#include "GuardedCall.h"
#include "KVPlay.h"
#include "Mp4FileReader.h"
#include "RecordNormalizer.h"

using kvplay::record::Mp4FileReader;
using kvplay::record::RecordNormalizer;
using kvplay::record::guarded;

namespace {

// Writes only when the caller passed somewhere to write.
void tell(int32_t* error, int32_t code) {
    if (error != nullptr)
        *error = code;
}

// kNoTable has the same value as kNotFound, so it lands in that case. -1 and any other code are
// reported as damaged.
int32_t openError(int result, const char* path) {
    switch (result) {
        case Mp4FileReader::kAccessDenied:
            return KVPLAY_RECORD_E_ACCESS_DENIED;
        case Mp4FileReader::kOtherMaker:
            return KVPLAY_RECORD_E_FOREIGN;
        case Mp4FileReader::kNotFound: {
            // The reader gives a missing file and a file without our table the same answer.
            std::error_code ignored;
            // The error_code form keeps a failed check from throwing; a failed check counts as not
            // existing.
            return std::filesystem::exists(path, ignored) ? KVPLAY_RECORD_E_FOREIGN : KVPLAY_RECORD_E_NOT_FOUND;
        }
        default:
            return KVPLAY_RECORD_E_DAMAGED;
    }
}

}  // namespace

extern "C" {

KVPLAY_API void* KVPlayOpenRecordFile(const char* path_utf8, int32_t* error) {
    // Set before any work so that an exception caught by guarded still leaves the caller a damaged
    // result.
    tell(error, KVPLAY_RECORD_E_DAMAGED);
    return guarded<void*>(nullptr, [&]() -> void* {
        if (path_utf8 == nullptr)
            return nullptr;
        auto reader = std::make_unique<Mp4FileReader>();
        const int result = reader->open(path_utf8);
        if (result != 0) {
            tell(error, openError(result, path_utf8));
            return nullptr;
        }
        tell(error, 0);
        return reader.release();
    });
}

// Returns the bytes read, 0 at the end, or an error code. needed gets the next length even when
// the buffer is too small. The reader does not move then, so the caller can grow the buffer and
// call again.
KVPLAY_API int32_t KVPlayReadRecordFile(void* record_reader, uint8_t* buffer, int32_t size, int32_t* needed) {
    return guarded<int32_t>(KVPLAY_RECORD_E_DAMAGED, [&]() -> int32_t {
        if (record_reader == nullptr)
            return KVPLAY_RECORD_E_DAMAGED;
        auto& reader = *static_cast<Mp4FileReader*>(record_reader);
        const int length = reader.nextFrameLength();
        if (length < 0)
            return KVPLAY_RECORD_E_DAMAGED;
        if (needed != nullptr)
            *needed = length;
        if (length == 0)
            return 0;
        if (buffer == nullptr || size < length)
            return KVPLAY_RECORD_E_BUFFER_TOO_SMALL;
        // Starts as the buffer size; readFrame replaces it with the length read.
        int got = size;
        if (reader.readFrame(buffer, got) != 0)
            return KVPLAY_RECORD_E_DAMAGED;
        return got;
    });
}

KVPLAY_API int32_t KVPlayCloseRecordFile(void* record_reader) {
    // Without guarded: only the pointer check and the delete happen here.
    if (record_reader == nullptr)
        return -1;
    delete static_cast<Mp4FileReader*>(record_reader);
    return 0;
}

KVPLAY_API void* KVPlayCreateRecordNormalizer(void) {
    // One normaliser per file, since the G.726 state it holds runs from frame to frame.
    return guarded<void*>(nullptr, [] { return static_cast<void*>(new RecordNormalizer); });
}

// On success *normalized points into the normaliser and stays valid until its next call or its
// destruction.
KVPLAY_API int32_t KVPlayNormalizeRecord(void* normalizer, const uint8_t* frame, int32_t length,
                                         const uint8_t** normalized) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        if (normalized != nullptr)
            *normalized = nullptr;
        if (normalizer == nullptr || frame == nullptr || length < 0 || normalized == nullptr)
            return -1;
        const auto record =
            static_cast<RecordNormalizer*>(normalizer)->normalize({frame, static_cast<std::size_t>(length)});
        // The size must fit the int32 return value.
        if (!record || record->size() > static_cast<std::size_t>(INT32_MAX))
            return -1;
        *normalized = record->data();
        return static_cast<int32_t>(record->size());
    });
}

KVPLAY_API int32_t KVPlayDestroyRecordNormalizer(void* normalizer) {
    if (normalizer == nullptr)
        return -1;
    delete static_cast<RecordNormalizer*>(normalizer);
    return 0;
}

}  // extern "C"
