// Runs the GUI thread's events while waiting, so that the view goes on working as in a user's session.
#pragma once

#include <functional>

namespace gridbench {

// True once the condition holds; false when the time ran out first.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the events for the time.
void pumpFor(int ms);

}  // namespace gridbench
