/*
 * Holds library-wide state in one PlayLib reached through playLib(). initPlayLib records the
 * decode policy, disables direct drawing when the CPU brand matches, and probes decoder
 * capabilities. Instances raise, claim and clear the resource-shortage counters, and when the last
 * started instance stops both shortage values are reset.
 */
#include "PlayLib.h"

#include <cpuid.h>

#include <cstring>

#include "DecoderCapabilities.h"
#include "LogSink.h"
#include "SdlAudioSink.h"

namespace kvplay {
namespace {

// The 48-character brand string of an Intel processor, or empty.
void readIntelBrand(char (&brand)[49]) {
    // Stays empty unless the vendor is Intel and the extended brand leaves exist.
    brand[0] = '\0';
    unsigned regs[4];
    if (!__get_cpuid(0, &regs[0], &regs[1], &regs[2], &regs[3]))
        return;
    char vendor[13];
    std::memcpy(vendor, &regs[1], 4);
    std::memcpy(vendor + 4, &regs[3], 4);
    std::memcpy(vendor + 8, &regs[2], 4);
    vendor[12] = '\0';
    if (std::strcmp(vendor, "GenuineIntel") != 0 || __get_cpuid_max(0x80000000, nullptr) < 0x80000004)
        return;
    // Leaves 0x80000002 to 0x80000004 give 16 bytes each, 48 in all.
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002 + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
        std::memcpy(brand + leaf * 16, regs, 16);
    }
    brand[48] = '\0';
}

}  // namespace

PlayLib& playLib() {
    // A function-local static, built once on first call; C++11 makes that initialisation
    // thread-safe.
    static PlayLib lib;
    return lib;
}

bool brandDisablesDirectDraw(const char* brand) {
    return std::strstr(brand, "G5400") != nullptr;
}

void initPlayLib(int32_t decodePolicy) {
    playLib().decodePolicy = decodePolicy;
    char brand[49];
    readIntelBrand(brand);
    if (brandDisablesDirectDraw(brand)) {
        playLib().disableDirectDraw = true;
        logLine("===vane disable ddraw");
    }
    probeDecoderCapabilities();
}

void deinitPlayLib() {
    audio::stopSdlAudio();
    closeLogFile();
}

void countShortage() {
    playLib().shortageCounter.fetch_add(1);
}

bool claimShortageNotice() {
    // Only the first caller after a reset gets true, so one shortage notice goes out until it is
    // cleared.
    int32_t expected = 0;
    return playLib().shortageNotified.compare_exchange_strong(expected, 1);
}

int32_t clearShortageFlags(uint32_t flags) {
    if (flags & 1)
        playLib().shortageCounter = 0;
    int32_t expected = 1;
    playLib().shortageNotified.compare_exchange_strong(expected, 0);
    // On success expected stays 1; on failure it takes the current value. A pending notice returns
    // 1 and is cleared, none returns 0.
    return expected;
}

void instanceStarted() {
    playLib().startedCount.fetch_add(1);
}

void instanceStopped() {
    // fetch_sub returns the earlier count, so 1 means this was the last started instance.
    if (playLib().startedCount.fetch_sub(1) == 1) {
        playLib().shortageCounter = 0;
        playLib().shortageNotified = 0;
    }
}

}  // namespace kvplay
