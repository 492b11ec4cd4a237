#include "analysis/Unana.h"

cAnalisi* analisi = nullptr;
cRisAnalisi* risAnalisi = nullptr;

int cAnalisi::ElementCheckCount(int) const { return 0; }
int cAnalisi::ElementCheckPan(int, int) const { return -1; }
int cAnalisi::ModeCount() const { return 0; }

void DeleteAnalysisObjects() {
    // The results store is always deleted first.
    delete risAnalisi;
    risAnalisi = nullptr;
    delete analisi;
    analisi = nullptr;
}
