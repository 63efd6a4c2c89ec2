// The INI loader over arbitrary bytes, what its game sections state (audio
// layouts and file names), then a save of what it stored.
#include <cstddef>
#include <cstdint>

#include "audio/audio_layouts.h"
#include "config/ini.h"
#include "game/file_naming.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    TIniParser ini;
    ini.LoadIniFile(Source(in), true);
    ini.GetInt("viewer", "width", 640);
    ini.GetDouble("viewer", "hz", 60);
    for (const TAudioLayout& layout : ReadAudioLayouts(ini))
        for (int32_t chunk : {0, layout.ChunkCount - 1, layout.MusicStart}) (void)ChunkKind(layout, chunk);
    (void)KnownFileNamings(&ini);
    TDynamicMemoryStream out;
    ini.SaveIniFile(Source(out));
    return 0;
}
