#pragma once
// The progress meter, the one progress display of the program, and the host the program
// installs for the core: the platform's questions and boxes with this meter. The screen shows
// the hourglass while the meter is open.
#include <cstdint>
#include <string>

#include "platform/Phost.h"
#include "platform/Pform.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmMeter : public PForm {
public:
    TfrmMeter();

    // A non-empty caption opens the meter when it is closed and sets its caption; an empty
    // caption closes it.
    static void ShowMeter(const std::string& caption);
    // n < 0 sets the range 0..-n and the position 0, n > 0 advances; nothing while closed.
    static void StepMeter(int n);
    // A line below the bar, in this meter and the next ones until an empty note takes it away:
    // what the program will do once the work is over.
    static void SetNote(const std::string& note);
    // Work the user may stop (a print) offers its stop while it runs: the meter shows its
    // "Interrompi" button, in this meter and the next ones, until the offer is taken back.
    // Each offer starts with no stop asked.
    static void OfferStop(bool offered);
    // Whether the user pressed the button since the offer.
    static bool StopAsked();

    // The program's close, the only one the meter takes.
    void CloseForm() override;

    int Position() const;
    int Maximum() const;

    // The caption shown above the bar, whole, and as the window's title.
    QLabel* Caption;
    QProgressBar* ProgressBar1;
    QLabel* Note;
    QPushButton* BtnStop;

protected:
    void OnClose() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_closing = false;
    // The owner was minimised when the meter opened: the user's choice, which its close keeps.
    bool m_ownerWasIconic = false;
    // Its picture is the background the window system fills it with until its first paint.
    bool m_pictureBackground = false;
    // Sets the caption and widens the window to show it whole, about the same centre: a
    // window that moved would leave its old frame on the screen until something repaints it.
    // The first caption centres it on its owner.
    void SetCaption(const QString& text);
    // Paints the whole window now, for work that keeps the event loop waiting.
    void PaintNow();
    // Sizes the window to its contents about the same centre.
    void FitAboutCentre();
};

// The meter while it is open.
extern FormHandle* frmMeter;
// The screen cursor saved when the meter opened (the default cursor until then).
extern int16_t meterSavedCursor;

// Called from a command's long work, which runs on a thread of its own, the boxes and the meter
// are shown on the user-interface thread.
class TProgramHost : public PHost {
public:
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    void ShowMessage(const std::string& caption, const std::string& text, Icon icon) override;
    void ShowMeter(const std::string& caption) override;
    void StepMeter(int n) override;
    bool MeterRepaints() const override { return true; }
    // The current-panel property panel comes with the plan editor, which reloads it here.
    void RefreshPanelProperties() override {}
    void RunLongWork(const std::function<void()>& work) override;
};
