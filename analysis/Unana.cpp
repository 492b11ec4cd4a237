#include "analysis/Unana.h"

cAnalisi* analisi = nullptr;
cRisAnalisi* risAnalisi = nullptr;

int cAnalisi::ElementCheckCount(int) const { return 0; }
int cAnalisi::ElementCheckPan(int, int) const { return -1; }
int cAnalisi::ModeCount() const { return 0; }

void DeleteAnalysisObjects() {
    // The results store is always deleted first.
    DeleteRisAnalisi();
    DeleteAnalisi();
}

void DeleteRisAnalisi() {
    delete risAnalisi;
    risAnalisi = nullptr;
}

void DeleteAnalisi() {
    delete analisi;
    analisi = nullptr;
}

// The pushover and the storey forces are not built yet.
void RunPushover() {}
void SetupElasticStoreys() {}
