// The test by which ExportAll names a remaining chunk .TXT or .BIN.
#pragma once

#include <cstdint>
#include <span>

#include "platform/stream.h"

// True when every byte is a text byte: tab, line feed, carriage return,
// end of file (26) or 32 and above. No bytes are text.
bool IsTextBytes(std::span<const uint8_t> bytes);
// The same over a source read to its end; false when it cannot be opened.
bool IsTextChunk(const Source& source);
