// An arbitrary header file, in each entry width, then layout detection over
// the fixture archive through it and the decoding of what it finds.
#include <cstddef>
#include <cstdint>

#include "config/log.h"
#include "fuzz_graph_init_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfixture::TArchive kFixture = fuzzfixture::BuildArchive();
    static bool once = (LogRestartForTests("/dev/null"), true);
    (void)once;
    for (uint8_t width : {kEgaHeadDetect, kEgaHeadFourBytes, kEgaHeadThreeBytes}) {
        auto headStream = fuzzfixture::StreamOf(data, size);
        TEGAHEADPtr head = LoadEGAHead(TSource(headStream), width);
        if (!head) continue;
        fuzzfixture::InitBothWays(head, kFixture.Graph.data(), kFixture.Graph.size(), size % 2 == 0, false, true);
    }
    return 0;
}
