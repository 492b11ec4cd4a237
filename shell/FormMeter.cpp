#include "shell/FormMeter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "platform/Pbusy.h"
#include "platform/Pcursor.h"
#include "platform/Pqt.h"
#include "platform/Pxwindow.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"

FormHandle* frmMeter = nullptr;
int16_t meterSavedCursor = crDefault;

namespace {

// The note every meter shows below its bar, empty for none.
QString meterNote;
// The stop the work offers, and whether the user asked for it.
bool stopOffered = false;
bool stopAsked = false;
constexpr int kStopButton = 9385;

// The bar's size at the narrowest.
constexpr int kBarWidth = 302, kBarHeight = 18;
// The longest caption the program gives the meter is about this many letters: the meter opens
// wide enough for such a title and keeps its size through the captions of a command.
constexpr int kTitleLetters = 40;

int TitleWidth(const QWidget& meter, const QString& caption) {
    return std::max(TitleBarWidth(meter, caption),
                    TitleBarWidth(meter, QString(kTitleLetters, QLatin1Char('n'))));
}

} // namespace

TfrmMeter::TfrmMeter()
    : PForm(PFormStyle::ToolWindow, &frmMeter), Caption(new QLabel), ProgressBar1(new QProgressBar),
      Note(new QLabel), BtnStop(new QPushButton(FromCp1252(LoadStr(kStopButton)))) {
    // A dialog with a title bar and neither minimise nor maximise: a meter out of sight would
    // leave a program that looks frozen. The close is named so that the window system offers
    // nothing else (the user's close is refused, see closeEvent).
    setWindowFlags((windowFlags() & ~(Qt::WindowType_Mask | Qt::WindowMinMaxButtonsHint |
                                      Qt::WindowSystemMenuHint)) |
                   Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A stop offered over a modal window (a drawings preview that prints) belongs to that window:
    // owned by another, the meter would get none of the user's clicks while it is open.
    if (QWidget* modal = QApplication::activeModalWidget(); stopOffered && modal)
        setParent(modal, windowFlags());
    // It takes the focus from no window: the one the user worked in stays active.
    setAttribute(Qt::WA_ShowWithoutActivating);
    StayLiveWhileBusy(this);
    SetGuideTopic(this, GuideTopic::Analysis);
    // Painted in full at once, never left to show what lay under it.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Caption);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Note);
    layout->addWidget(BtnStop, 0, Qt::AlignCenter);
    BtnStop->setVisible(stopOffered);
    // The work sees the stop at its next step; the button says it was heard.
    connect(BtnStop, &QPushButton::clicked, this, [this] {
        stopAsked = true;
        BtnStop->setEnabled(false);
    });
    Caption->setAlignment(Qt::AlignCenter);
    Note->setAlignment(Qt::AlignCenter);
    Note->setText(meterNote);
    Note->setVisible(!meterNote.isEmpty());
    ProgressBar1->setMinimumSize(kBarWidth, kBarHeight);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    if (QWidget* owner = parentWidget()) m_ownerWasIconic = IsIconic(owner);
    if (ScreenCursor() != crHourGlass) meterSavedCursor = static_cast<int16_t>(ScreenCursor());
    SetScreenCursor(crHourGlass);
}

void TfrmMeter::SetCaption(const QString& text) {
    setWindowTitle(text);
    Caption->setText(text);
    // The meter only widens while it is open, so that it does not jump at every step.
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    ProgressBar1->setMinimumWidth(
        std::max(ProgressBar1->minimumWidth(), TitleWidth(*this, text) - margins));
    FitAboutCentre();
}

void TfrmMeter::FitAboutCentre() {
    const QRect before = frameGeometry();
    const QSize decoration = before.size() - size();
    adjustSize();
    const QSize outer = size() + decoration;
    QPoint centre = before.center();
    if (!isVisible()) {
        QWidget* owner = parentWidget();
        if (!owner) return;
        centre = owner->frameGeometry().center();
    } else if (outer == before.size()) {
        return;
    }
    move(centre - QPoint(outer.width() / 2, outer.height() / 2));
}

void TfrmMeter::PaintNow() {
    // While a command's work runs elsewhere the event loop paints the meter as it changes.
    if (UiBusy()) return;
    // A window just shown is painted once the window system has put it on the screen.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

void TfrmMeter::CloseForm() {
    m_closing = true;
    PForm::CloseForm();
}

void TfrmMeter::closeEvent(QCloseEvent* event) {
    // A close the program did not ask for (the window manager's button, Alt+F4) is refused:
    // the meter goes when its command is over.
    if (!m_closing) {
        event->ignore();
        return;
    }
    PForm::closeEvent(event);
}

void TfrmMeter::showEvent(QShowEvent* event) {
    PForm::showEvent(event);
    // The window is on the screen before the event loop paints it, the work keeping it busy:
    // it shows painted from its first frame, never as an empty body.
    if (!event->spontaneous()) m_pictureBackground = ShowPaintedFromTheFirstFrame(this);
}

void TfrmMeter::paintEvent(QPaintEvent* event) {
    PForm::paintEvent(event);
    if (m_pictureBackground && windowHandle() && windowHandle()->isExposed()) {
        m_pictureBackground = false;
        KeepPlainBackground(this);
    }
}

void TfrmMeter::OnClose() {
    SetScreenCursor(meterSavedCursor);
    // A window manager may minimise the main window with its meter (openbox does, the meter
    // being its dialog), or the user the main window during the work: at the end of the long
    // step the program is on the screen again. One the user had minimised before stays so.
    QWidget* owner = parentWidget();
    if (owner && !m_ownerWasIconic) RestoreFromIcon(owner);
}

int TfrmMeter::Position() const { return ProgressBar1->value(); }

int TfrmMeter::Maximum() const { return ProgressBar1->maximum(); }

void TfrmMeter::ShowMeter(const std::string& caption) {
    if (caption.empty()) {
        ::CloseForm(frmMeter);
        return;
    }
    auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
    if (!meter) {
        meter = new TfrmMeter;
        meter->SetCaption(FromCp1252(caption));
        meter->show();
        meter->raise();
        // A long step that follows on this thread keeps the event loop waiting: the meter
        // appears first.
        if (!UiBusy()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        meter->SetCaption(FromCp1252(caption));
    }
    meter->PaintNow();
}

void TfrmMeter::SetNote(const std::string& note) {
    meterNote = FromCp1252(note);
    auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
    if (!meter) return;
    meter->Note->setText(meterNote);
    meter->Note->setVisible(!meterNote.isEmpty());
    meter->FitAboutCentre();
}

void TfrmMeter::OfferStop(bool offered) {
    stopOffered = offered;
    stopAsked = false;
    auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
    if (!meter) return;
    meter->BtnStop->setEnabled(true);
    meter->BtnStop->setVisible(offered);
    meter->FitAboutCentre();
}

bool TfrmMeter::StopAsked() { return stopAsked; }

void TfrmMeter::StepMeter(int n) {
    auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
    if (!meter || n == 0) return;
    QProgressBar* bar = meter->ProgressBar1;
    if (n < 0) {
        bar->setRange(0, n == INT_MIN ? INT_MAX : -n);
        bar->setValue(0);
    } else {
        bar->setValue(static_cast<int>(std::min<long long>(bar->maximum(),
                                                           static_cast<long long>(bar->value()) + n)));
    }
    // Painted at once when the work goes on without returning to the event loop.
    if (!UiBusy()) bar->repaint();
}

bool TProgramHost::AskYesNo(const std::string& caption, const std::string& text) {
    bool yes = false;
    OnUiThreadAndWait([&] { yes = PHost::AskYesNo(caption, text); });
    return yes;
}

void TProgramHost::ShowMessage(const std::string& caption, const std::string& text, Icon icon) {
    OnUiThreadAndWait([&] { PHost::ShowMessage(caption, text, icon); });
}

void TProgramHost::ShowMeter(const std::string& caption) {
    OnUiThread([caption] { TfrmMeter::ShowMeter(caption); });
}

void TProgramHost::StepMeter(int n) {
    OnUiThread([n] { TfrmMeter::StepMeter(n); });
}

void TProgramHost::RunLongWork(const std::function<void()>& work) { RunWhileUiPaints(work); }
