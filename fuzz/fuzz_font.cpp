// A font chunk of arbitrary bytes: header, encoding vote, the check the
// graphics import makes of an edited font, every glyph and the sheet.
#include <cstddef>
#include <cstdint>

#include "graphics/font.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    TTxGAFont font;
    (void)font.LoadHeader(TSource(in));
    (void)font.Check();
    font.GetFont();
    font.GetGlyph(65);
    font.GetGlyphCGA(255);
    font.GetGlyphVGA(0);
    return 0;
}
