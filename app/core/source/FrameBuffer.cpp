/*
 * Keeps FrameBuffer's capacity a whole number of 4096-byte blocks, as aligned_alloc needs, so that
 * keepTail() can end the unread bytes on a block boundary for the next aligned read.
 */
#include "FrameBuffer.h"

#include <cstring>

namespace tarn {

namespace {
std::size_t roundUp(std::size_t n) {
    // 1 gives 4096, 4096 stays 4096, 4097 gives 8192; 0 gives 0, so reserve(0) allocates nothing.
    return (n + FrameBuffer::kBlock - 1) / FrameBuffer::kBlock * FrameBuffer::kBlock;
}
}  // namespace

bool FrameBuffer::reserve(std::size_t bytes) {
    const std::size_t wanted = roundUp(bytes);
    if (wanted <= capacity_)
        return true;
    auto* grown = static_cast<uint8_t*>(std::aligned_alloc(kBlock, wanted));
    if (grown == nullptr)
        return false;
    // Only the bytes up to valid_ are carried over, and position_ is left as it is, so current()
    // still points at the same record.
    if (valid_ > 0)
        std::memcpy(grown, bytes_.get(), valid_);
    bytes_.reset(grown);
    capacity_ = wanted;
    return true;
}

void FrameBuffer::release() {
    bytes_.reset();
    capacity_ = 0;
    clear();
}

void FrameBuffer::keepTail() {
    const std::size_t tail = available();
    const std::size_t kept = roundUp(tail);
    // With 100 unread bytes, they move to 3996..4095, valid_ becomes 4096 and the next read starts
    // a block; memmove allows the overlapping copy.
    std::memmove(bytes_.get() + kept - tail, current(), tail);
    position_ = kept - tail;
    valid_ = kept;
}

bool FrameBuffer::appended(std::size_t length, std::size_t skip) {
    if (length > freeSpace() || skip > length)
        return false;
    // Skipped bytes only ever lead a read into an empty buffer: the first read after a seek.
    if (valid_ == 0)
        position_ = skip;
    valid_ += length;
    return true;
}

}  // namespace tarn
