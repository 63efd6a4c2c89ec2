#include "scene/cell_sheets.h"

#include "resources/embedded_images.h"

namespace {
TCellSheets BuildSheets() {
    TCellSheets sheets{BuildCollisionSheet(), BuildHexDigitSheet()};
    sheets.Icons->RearrangeTiles(16, 16, 1);
    return sheets;
}
}  // namespace

const TCellSheets& CellSheets() {
    // Initialised once, on first use, by whichever thread comes first; the
    // others wait for it (a function-local static).
    static const TCellSheets sheets = BuildSheets();
    return sheets;
}
