// libFuzzer entry for the page-script engine (built with -DORVANEL_FUZZ=ON and clang).
#include "FuzzHost.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runFuzzInput(data, size);
    return 0;
}
