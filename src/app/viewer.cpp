#include "app/viewer.h"

// The window and the viewer loop come with the viewer: until then the run
// ends at the hand-over, with the start-up report complete in the log.
int RunViewer(TViewerState&) { return 0; }
