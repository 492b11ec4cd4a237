#pragma once
// An opening moved with the mouse, in the plan or in the panel elevation. The model keeps the
// opening's place until the release, so that a move dropped midway (Escape, the window closed)
// leaves nothing of it; the release stores the move as one change and says what became of it.
#include <string>

#include "model/Uepan.h"

class AprMove {
public:
    // Takes opening j of panel k (1-based) of the level; false when there is none.
    bool Grab(int k, int j, int level);
    bool Active() const { return m_pan > 0; }
    int Pan() const { return m_pan; }
    int Apr() const { return m_apr; }
    // Where the opening was at the press, and where it is drawn now.
    const AprEntry& Grabbed() const { return m_from; }
    const AprEntry& Shown() const { return m_at; }
    // One step of the pointer: the opening goes to e where it fits, else stays where it was
    // (false), the reason kept for the release.
    bool Step(const AprEntry& e);
    // The release, asked being where the pointer puts the opening: the last place that fitted
    // goes into the model, the change notified with the code given and statusText saying
    // whether the opening went where asked, stopped short or stayed. True when it moved.
    bool Finish(const AprEntry& asked, int changeCode);
    // Nothing is stored: the model was never touched.
    void Drop();

private:
    int m_pan = 0, m_apr = 0, m_level = 0;
    AprEntry m_from{}, m_at{};
    // Why the last step refused was refused.
    std::string m_refusal;
};
