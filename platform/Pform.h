#pragma once
// The form base of the program's windows: a child window of the multiple-document frame or a
// tool window that stays on top, implementing the core's FormHandle. A window stores itself in
// its global when it is created and clears the global when it closes; a request posted to its
// tag is carried out once the current event is done, and the tag's request is then cleared.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "shell/Uform.h"

class QMdiArea;
class QMdiSubWindow;

enum class PFormStyle { MdiChild, ToolWindow };

// The frame that MDI child windows join (the main window's). Without one they show as windows
// of their own.
void SetMdiFrame(QMdiArea* frame);
QMdiArea* MdiFrame();

class PFormBase : public QWidget {
public:
    ~PFormBase() override;
    PFormBase(const PFormBase&) = delete;
    PFormBase& operator=(const PFormBase&) = delete;

    virtual FormHandle& Form() = 0;
    PFormStyle Style() const { return m_style; }

    // Shows the window (an MDI child inside the frame) and makes it the active one.
    void ShowForm();
    // What the user moves and sizes: the sub-window frame of an MDI child, else the window.
    QWidget* Frame();
    // Carries out the pending request of the tag now and then clears it.
    void ServiceRequest();
    // A title bar with the close box alone, for the small tool windows that are neither
    // minimised nor maximised; Escape closes them as their close box does.
    void SetCloseOnlyFrame();
    // Escape closes the window as its close box does (the small tool windows, the previews).
    void CloseOnEscape();
    // The rectangle the window is kept inside, in the coordinates its frame is placed in: the
    // viewport of the MDI area for a child window; for a window of its own, the place of that
    // viewport on the screen (the screen's free area without a frame), within the free area.
    QRect VisibleArea() const;
    // Moves the frame into the visible area, shrinking it where it is larger. It runs when the
    // window is shown and whenever its frame is resized, unless maximised or minimised.
    void KeepInView();
    // Widens a window of its own to the width its title bar needs to show its title whole. It
    // runs when the window is shown and whenever its title changes.
    void KeepTitleWhole();

protected:
    explicit PFormBase(PFormStyle style);
    // Carries out a request (never rqNone): rqClose closes the window, the others repaint it.
    virtual void OnRequest(int request);
    // Asked before the window closes; false keeps it open.
    virtual bool CanClose() { return true; }
    // The window is closing for good.
    virtual void OnClose() {}

    void ScheduleRequest();
    void CloseNow();
    void SetGlobalClearer(std::function<void()> clear) { m_clearGlobal = std::move(clear); }
    void closeEvent(QCloseEvent* event) override;

private:
    void ClearGlobal();

    PFormStyle m_style;
    // The sub-window frame of an MDI child; held as a plain widget, since it may be half
    // destroyed when it deletes this window.
    QPointer<QWidget> m_sub;
    std::function<void()> m_clearGlobal;
    bool m_requestQueued = false;
    // Set while OnRequest runs, which may let the event loop run (a long command's work).
    bool m_servicing = false;
    // Set when a request is posted while the long work of OnRequest runs.
    bool m_postedDuringWork = false;
    bool m_placing = false;
    bool m_escapeCloses = false;
};

// A window with the handle interface the core knows it by (FormHandle, GridFormHandle, ...).
template <class Handle> class PFormT : public PFormBase, public Handle {
public:
    FormHandle& Form() override { return *this; }
    void InvalidateForm() override { ScheduleRequest(); }
    void CloseForm() override { CloseNow(); }

protected:
    // global: where the window is held while open (may be null); capabilities: the tag's bits.
    template <class Global>
    PFormT(PFormStyle style, Global** global, int capabilities = 0) : PFormBase(style) {
        this->tag = capabilities;
        if (global) {
            Global* self = this;
            *global = self;
            SetGlobalClearer([global, self] {
                if (*global == self) *global = nullptr;
            });
        }
    }
};

using PForm = PFormT<FormHandle>;

// The width a window manager's title bar needs to show the title whole: its text in the bold
// font title bars use, the program's name the window system adds, and the icon, the buttons
// and the borders.
int TitleBarWidth(const QWidget& window, const QString& title);

// The window behind a handle; null for null or a handle that is no window.
PFormBase* FormWidget(FormHandle* form);
// Shows a window and brings it to the front; nothing for null.
void BringToFront(FormHandle* form);
// Carries out the pending requests of the frame's child windows, from the last to the first.
void ServiceChildRequests();
// Closes every child window of the frame, from the last to the first.
void CloseChildForms();
// The frames of the child windows shown now.
std::vector<QWidget*> ShownChildFrames();
// Places the child windows shown now and not in `before`, which a command opened together,
// so that none covers another: side by side where the area has room, else cascaded.
void PlaceNewChildrenApart(const std::vector<QWidget*>& before);

// Runs fn once the top-level window of the widget is on the screen and painted, or after a few
// seconds when the window system does not show it; never when the widget goes first.
void WhenOnScreen(QWidget* widget, std::function<void()> fn);
