#include "shell/FormMeter.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "platform/Pcursor.h"
#include "platform/Pqt.h"
#include "shell/Unflux.h"

FormHandle* frmMeter = nullptr;
int16_t meterSavedCursor = crDefault;

TfrmMeter::TfrmMeter() : PForm(PFormStyle::ToolWindow, &frmMeter), ProgressBar1(new QProgressBar) {
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    resize(302, 18);
    if (ScreenCursor() != crHourGlass) meterSavedCursor = static_cast<int16_t>(ScreenCursor());
    SetScreenCursor(crHourGlass);
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmMeter::OnClose() { SetScreenCursor(meterSavedCursor); }

int TfrmMeter::Position() const { return ProgressBar1->value(); }

int TfrmMeter::Maximum() const { return ProgressBar1->maximum(); }

void TfrmMeter::ShowMeter(const std::string& caption) {
    if (caption.empty()) {
        ::CloseForm(frmMeter);
        return;
    }
    if (!frmMeter) {
        auto* meter = new TfrmMeter;
        meter->setWindowTitle(FromCp1252(caption));
        meter->ShowForm();
        // The long step that follows runs without the event loop: let the meter appear first.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    static_cast<TfrmMeter*>(FormWidget(frmMeter))->setWindowTitle(FromCp1252(caption));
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
