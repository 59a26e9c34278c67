#pragma once
// The two entry points every fuzz target defines, in libFuzzer's form: the
// fuzzing build drives them through libFuzzer, the normal build through the
// replay program that runs the saved inputs.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
