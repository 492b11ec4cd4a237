#include "model/Uepan.h"

// The panel mechanics are not built yet: the stored values stand.
void UpdatePanMechanics(PanRec*) {}
