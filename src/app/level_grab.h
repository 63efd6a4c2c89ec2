// The viewer's export keys: the level shown written as PNG images (one per
// layer, or one composed picture) in the current directory, and every
// graphic of the archive (and of a page file) and every sound and song of
// the audio archive written into a directory.
#pragma once

#include <string>

#include "app/viewer_state.h"
#include "platform/write_report.h"

// F2 (composed false): every used layer as "Level n Plane l.png"; F3
// (composed true): background, foreground and sprites as "Level n.png";
// both into ChooseLevelImageDir's folder, which the notice names.
void GrabLevel(TViewerState& state, bool composed);

// Where F2 and F3 write: the current directory (the program's), or, when
// it cannot be written, the user's pictures folder (platform/user_dirs.h).
struct TLevelImageDir {
    std::string Dir;  // absolute, without a trailing "/"
    std::string Why;  // "" for the current directory; else why not it
};
TLevelImageDir ChooseLevelImageDir();
// F4: asks for a directory and exports the archive's graphics there, and
// the page file's walls, sprites and sounds when one is loaded; the audio
// archive's chunks, their WAV renderings and the songs' IMF files go to its
// folder audio/.
void ExportGraphics(TViewerState& state);
// The text of the one message box after an export or a grab that could not
// write everything: how many files failed and the first with its reason,
// and the chunks skipped; "" when everything was written.
std::string WriteReportNotice(const TWriteReport& report);
// A one-line notice at the window's top-left corner, drawn at scale 1.
void ShowNotice(TViewerState& state, const std::string& text);
