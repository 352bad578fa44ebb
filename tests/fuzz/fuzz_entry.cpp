// libFuzzer's entry point for one harness, chosen by TARNELLCD_HARNESS.
#include "harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tarnellcd::fuzz::TARNELLCD_HARNESS(data, size);
}
