#pragma once

#include <functional>

namespace brv {

// Ends the program at once: no window closes in order and nothing is saved. Used where a
// failure leaves nothing safe to go on with. Tests install a hook that only records.
void endProgram(int exitCode);
void setProgramEndHook(std::function<void(int)> hook);  // empty puts the real end back

}  // namespace brv
