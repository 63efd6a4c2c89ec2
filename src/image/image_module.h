// Start-up of the image module: creates the process's one PNG loader, the
// first entry of the bitmap-loader list. Safe to call any number of times;
// LoadBitmapURL calls it itself, so no caller depends on the order of start-up.
#pragma once

void InitImageModule();
