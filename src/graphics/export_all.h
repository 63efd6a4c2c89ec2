// The export of every graphic of an archive into one directory, and the
// test by which it names a remaining chunk .TXT or .BIN.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/outcome.h"
#include "graphics/graphics.h"
#include "jobs/job_pool.h"
#include "platform/stream.h"
#include "platform/write_report.h"

// Every graphic into one directory, the files encoded and written on a
// pool of its own (or on the given one, which has not necessarily finished
// writing them on return). The report counts the files written whole, names
// those that could not be, and lists the chunks that gave no file: chunks
// that could not be decoded, and chunks of the archive that no part of the
// layout claims; its warnings (a 16x16 tile count that is no multiple of 18)
// are the caller's to show. Fails when the report is not clean, saying how
// many files were not written and which chunks gave none.
TStatus ExportAllGraphics(const TGraphics& graphics, const std::string& directory);
TStatus ExportAllGraphics(const TGraphics& graphics, const std::string& directory, TWriteReport& report);
void ExportAllGraphics(const TGraphics& graphics, const std::string& directory, TJobPool& pool, TWriteReport& report);

// True when every byte is a text byte: tab, line feed, carriage return,
// end of file (26) or 32 and above. No bytes are text.
bool IsTextBytes(std::span<const uint8_t> bytes);
// The same over a source read to its end; false when it cannot be opened.
bool IsTextChunk(const TSource& source);
