// libFuzzer target: FileScanner over arbitrary bytes read in blocks split at arbitrary
// points, with arbitrary text and options, checked against a plain line-by-line scan. See
// fuzz/README.md.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/ScannerOracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = lineseek::oracle::CheckScannerCase(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "mismatch: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
