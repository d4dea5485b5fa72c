// The benchmark store as records: what the 32 tracks recorded over the five days, placed on the disk,
// with the four data files the reads use marked to be written for real.
#pragma once

#include "StoreLayout.h"
#include "StoreShape.h"

namespace storebench {

StoreLayout planStore();

}  // namespace storebench
