#include "image/image_module.h"

void InitImageModule() {}
