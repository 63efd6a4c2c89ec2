// The short notice after a write (F2, F3, F4): what was written and where,
// on screen at the window's top for a few seconds and in the log. Failures
// keep their message boxes (level_grab.h).
#pragma once

#include <cstdint>
#include <string>

#include "app/viewer_state.h"

constexpr uint32_t kNoticeMs = 4000;

// Shows text from now for kNoticeMs and writes it to the log.
void PostNotice(TViewerState& state, const std::string& text);
// Forgets a notice whose time is up; true when one was forgotten (the frame
// must be drawn again).
bool ExpireNotice(TViewerState& state);
// Draws the notice over a dark band at the window's top, at scale 1.
void DrawNotice(const TViewerState& state);

// "Wrote Level 3.png to DIR"; "Wrote 4 files (Level 3 Plane *.png) to DIR"
// for the layers; with some files unwritten, "Wrote 2 of 4 files ...".
// files is what was written, total what was meant to be.
std::string GrabNoticeText(int32_t level, bool composed, size_t files, size_t total, const std::string& dir);
// "Exported 745 files to DIR" (and "of N" when some could not be written).
std::string ExportNoticeText(size_t files, size_t total, const std::string& dir);
