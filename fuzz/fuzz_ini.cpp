// The INI loader over arbitrary bytes, what its game sections state (audio
// layouts and file names) and an object table of section [sprites] (its
// labels, names and values read back), then a save of what it stored.
#include <cstddef>
#include <cstdint>

#include "audio/audio_layouts.h"
#include "config/ini.h"
#include "game/file_naming.h"
#include "game/object_sprites.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    TIniParser ini;
    ini.LoadIniFile(TSource(in), true);
    ini.GetInt("viewer", "width", 640);
    ini.GetDouble("viewer", "hz", 60);
    for (const TAudioLayout& layout : ReadAudioLayouts(ini))
        for (int32_t chunk : {0, layout.ChunkCount - 1, layout.MusicStart}) (void)ChunkKind(layout, chunk);
    (void)KnownFileNamings(&ini);
    // A table that loads reads back every encoded value from its type and fields.
    if (TOutcome<TObjectSpriteInfoPtr> table = LoadObjectSprites(&ini, "sprites")) {
        for (const TObjectRange& r : (*table)->Ranges)
            for (uint32_t v : {uint32_t{r.First}, uint32_t{r.Last}, (uint32_t{r.First} + r.Last) / 2}) {
                const auto o = static_cast<uint16_t>(v);
                (void)(*table)->LabelOf(o);
                const TObjectFields fields = (*table)->FieldsOf(o);
                const auto back = (*table)->ValueOfType((*table)->TypeOf(o),
                                                        [&](const std::string& name) -> std::optional<int64_t> {
                                                            for (const auto& [n, f] : fields)
                                                                if (n == name) return f;
                                                            return std::nullopt;
                                                        },
                                                        o);
                if ((*table)->RangeOf(o) && (!back || !*back || **back != o)) __builtin_trap();
            }
    }
    TDynamicMemoryStream out;
    ini.SaveIniFile(TSource(out));
    return 0;
}
