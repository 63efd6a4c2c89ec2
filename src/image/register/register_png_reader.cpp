#include "image/png_reader.h"

namespace {
// The process's one PNG loader, the first entry of the bitmap-loader list
// that LoadBitmapURL tries, there before main for every program and test.
TPngLoader pngLoader;
}  // namespace
