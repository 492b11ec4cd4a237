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
    // Commits the cell being edited, as when the window loses the focus.
    virtual void FormDeactivate() = 0;
    // Exports the table to a file the user chooses.
    virtual void puSalvaClick() = 0;
};

// A 2D drawing window: its drawing kind, edit target and edit mode, and the view operations the
// main window's drawing tool bars call.
class DrawFormHandle : public FormHandle {
public:
    // The DrawKind of its drawing.
    virtual int GetDrawKind() const = 0;
    // 0 none, 1 node, 2 panel, 3 floor, 4 opening, 5 tie, 6 overturning section, 7 DXF background.
    virtual int GetTargetKind() const = 0;
    // 0 none, 1 insert or modify, 2 delete, 3 move, 4 pick, 5 dimension, 6 identify, 8 zoom and
    // pan, 9 zoom window, 10 text zoom.
    virtual int GetEditMode() const = 0;
    // Sets the target (outside 1..7 clears it) and resets the edit mode to 0.
    virtual void SetTargetKind(int kind) = 0;
    virtual void SetEditMode(int mode) = 0;
    // Closes the open property panels and applies the target and edit mode again.
    virtual void ResetPropertyPanels() = 0;
    // In edit mode 1 or 4, shows the property panel of the target with the current element.
    virtual void ShowPropertyPanel() = 0;
    virtual void Redraw() = 0;
    // Lays the drawing out again and fits it to the window in both directions, centred.
    virtual void FitDrawing() = 0;
    // Elevations: turns the view between front and back. Other drawings have no back view.
    virtual void FlipView() {}
    // The plan: forgets a floor-raise pick under way, so the next click selects again.
    virtual void ClearRaisePick() {}
};

// The 3D view window.
class View3dFormHandle : public FormHandle {
public:
    int viewMode = 1;      // mouse drag: 1 fly, 2 rotate
    int animationMode = 0; // 0 static model, 1 modal shapes, 2 pushover limit-state deformation
    // The default view point, with a repaint.
    virtual void ResetView() = 0;
};

// The plan editor window, which marks the current element with a short blink.
class PlanFormHandle : public DrawFormHandle {
public:
    virtual void FlashCurrentNod() = 0;
    virtual void FlashCurrentPan() = 0;
    virtual void FlashCurrentApn() = 0;
    virtual void FlashCurrentSol() = 0;
    virtual void FlashCurrentTir() = 0;
    virtual void FlashCurrentPar() = 0;
};
