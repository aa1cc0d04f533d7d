// libFuzzer's entry; KORV_FUZZ_ENTRY names the harness this executable drives.
#include "fuzz/FuzzHarnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korv::fuzz::KORV_FUZZ_ENTRY(data, size);
    return 0;
}
