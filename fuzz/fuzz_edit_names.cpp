// The edit folder registry's claim of an entry name, in each scope, over
// arbitrary bytes: no crash, and a claimed name's key is itself claimed
// the same way (two spellings of one file meet at one key).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "names/edit_folder_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string name(reinterpret_cast<const char*>(data), size);
    for (TEditScope scope : {TEditScope::Levels, TEditScope::Graphics, TEditScope::Audio}) {
        const TEditName claim = ClaimEditName(scope, name);
        if (claim.Kind == TEditKind::None) continue;
        if (!claim.Exact && claim.Rule.empty()) std::abort();
        if (!claim.Exact) continue;
        const TEditName again = ClaimEditName(scope, claim.Key);
        if (again.Kind != claim.Kind || !again.Exact || again.Key != claim.Key || again.Number != claim.Number)
            std::abort();
    }
    return 0;
}
