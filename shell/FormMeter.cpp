#include "shell/FormMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "platform/Pcursor.h"
#include "platform/Pqt.h"
#include "shell/Unflux.h"

FormHandle* frmMeter = nullptr;
int16_t meterSavedCursor = crDefault;

namespace {

// The bar's size at the narrowest.
constexpr int kBarWidth = 302, kBarHeight = 18;
// Room in a title bar besides its text: the icon, the borders and a bolder font.
constexpr int kTitleAllowance = 96;

} // namespace

TfrmMeter::TfrmMeter()
    : PForm(PFormStyle::ToolWindow, &frmMeter), Caption(new QLabel), ProgressBar1(new QProgressBar) {
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // Painted in full at once, never left to show what lay under it.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Caption);
    layout->addWidget(ProgressBar1);
    Caption->setAlignment(Qt::AlignCenter);
    ProgressBar1->setMinimumSize(kBarWidth, kBarHeight);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    if (ScreenCursor() != crHourGlass) meterSavedCursor = static_cast<int16_t>(ScreenCursor());
    SetScreenCursor(crHourGlass);
}

void TfrmMeter::SetCaption(const QString& text) {
    setWindowTitle(text);
    Caption->setText(text);
    // The meter only widens while it is open, so that it does not jump at every step.
    const int title = fontMetrics().horizontalAdvance(text) + kTitleAllowance;
    ProgressBar1->setMinimumWidth(std::max(ProgressBar1->minimumWidth(), title - 16));
    adjustSize();
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmMeter::PaintNow() {
    // A window just shown is painted once the window system has put it on the screen.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

void TfrmMeter::OnClose() { SetScreenCursor(meterSavedCursor); }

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
        meter->ShowForm();
        // The long step that follows runs without the event loop: let the meter appear first.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        meter->SetCaption(FromCp1252(caption));
    }
    meter->PaintNow();
}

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
    // Painted at once: the work goes on without returning to the event loop.
    bar->repaint();
}
