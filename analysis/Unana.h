#pragma once
// The analysis state (cAnalisi) and the pushover results store (cRisAnalisi).

class cAnalisi {
public:
    virtual ~cAnalisi() = default;
    // Number of element check records of a level; 0 when they were not built.
    virtual int ElementCheckCount(int level) const;
    // Panel (0-based) of element check record k (1-based) of a level; -1 when none.
    virtual int ElementCheckPan(int level, int k) const;
    // Number of vibration modes kept.
    virtual int ModeCount() const;
};

class cRisAnalisi {
public:
    virtual ~cRisAnalisi() = default;
};

extern cAnalisi* analisi;
extern cRisAnalisi* risAnalisi;

// Deletes the results store and then the analysis state, clearing both pointers.
void DeleteAnalysisObjects();
// Deletes the pushover results store when there is one and clears the pointer.
void DeleteRisAnalisi();
// Deletes the analysis state when there is one and clears the pointer; the results store, whose
// destructor reads the counts of the state, must be deleted first.
void DeleteAnalisi();
// The whole pushover of the current model into analisi and risAnalisi, for a seismic site.
void RunPushover();
// Distributes the wind forces of every storey to the wall segments of the element checks.
void SetupElasticStoreys();
