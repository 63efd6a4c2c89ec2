// Layout detection over an arbitrary archive, read through the fixed header
// and dictionary of the fixture archive, with and without a layout file.
#include <cstddef>
#include <cstdint>

#include "config/log.h"
#include "fuzz_graph_init_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfixture::TArchive kFixture = fuzzfixture::BuildArchive();
    static const std::vector<uint8_t> kHeader = fuzzfixture::HeaderBytes(kFixture.Offsets);
    static bool once = (LogRestartForTests("/dev/null"), true);
    (void)once;
    auto headStream = fuzzfixture::StreamOf(kHeader.data(), kHeader.size());
    TEGAHEADPtr head = LoadEGAHead(TSource(headStream), 0);
    fuzzfixture::InitBothWays(head, data, size, size % 2 == 0, size % 8 < 2, size % 3 == 0, size % 5);
    return 0;
}
