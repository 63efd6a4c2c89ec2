// Start-up of the image module: registers the pixmap converter with the
// drawing layer, so that LoadPixmapURL and LoadImageURL read PNG files
// through the bitmap loaders (the PNG loader is registered before main,
// image/register/). Safe to call any number of times; LoadBitmapURL needs
// no start-up.
#pragma once

void InitImageModule();
