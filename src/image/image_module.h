// Start-up of the image module: creates the process's one PNG loader (the
// first entry of the bitmap-loader list) and registers the pixmap converter
// with the drawing layer, so that LoadPixmapURL and LoadImageURL read PNG
// files. Safe to call any number of times; LoadBitmapURL calls it itself.
#pragma once

void InitImageModule();
