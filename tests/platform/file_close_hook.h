#pragma once
// Every close of the test process passes through a hook that, once armed,
// runs a step of the test as soon as a file of a chosen name has been
// closed: what another program does to the name between two looks at it.
#include <functional>
#include <string>

namespace pv_test {

// Runs `step` once, right after the first close of a file whose path ends
// with `suffix`; the hook is disarmed before the step runs. Arm it before
// any thread starts.
void OnceClosed(const std::string& suffix, std::function<void()> step);

}  // namespace pv_test
