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
