#pragma once
// What the core asks of a window: its tag (a pending request in the low 5 bits, capability bits
// above), a repaint, and a close that goes through the window system so the window clears its
// own global. Windows implement these; the core never sees the window system.

class FormHandle {
public:
    virtual ~FormHandle() = default;
    int tag = 0;
    virtual void InvalidateForm() = 0;
    virtual void CloseForm() = 0;
};

// A grid window.
class GridFormHandle : public FormHandle {
public:
    // 0 when row (0-based) is valid, else the 1-based column of its first invalid cell.
    virtual int CheckRow(int row) = 0;
    // Applies the grid font height of the table options.
    virtual void RescaleToFont() = 0;
};

// The plan editor window, which marks the current element with a short blink.
class PlanFormHandle : public FormHandle {
public:
    virtual void FlashCurrentNod() = 0;
    virtual void FlashCurrentPan() = 0;
    virtual void FlashCurrentApn() = 0;
    virtual void FlashCurrentSol() = 0;
    virtual void FlashCurrentTir() = 0;
    virtual void FlashCurrentPar() = 0;
};
