// Whether an attached disk is still the one that was attached, judged without opening it.
#pragma once

#include "DiskInfo.h"
#include "SystemPaths.h"

namespace tarn {

// The kernel reuses names, so the disk sequence number must match as well; a card must still be
// mounted where it was, from the same disk.
bool diskStillPresent(const DiskInfo& attached, const SystemPaths& paths);

}  // namespace tarn
