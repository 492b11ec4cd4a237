#include "model/Uepan.h"

// The panel mechanics are not built yet: the stored values stand.
void UpdatePanMechanics(PanRec*) {}

// The panel geometry and the openings' fit are not built yet: outlines and junctions stand as
// they are, every opening fits and nothing is removed.
void UpdatePanOutline(PanRec*) {}
void UpdateNodCorners(NodRec*, int) {}
void UpdateNodMur(NodRec*, int) {}
void RebuildPansAtNod(NodRec*, int) {}
bool AprFitsInPan(const AprEntry*, int, int, int) { return true; }
void RemoveAprFromPan(int, int, int) {}
