#include "shell/FormAbout.h"

#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormImage.h"

FormHandle* frmAbout = nullptr;

namespace {

constexpr int kContactLines[] = {9105, 9106, 9107, 9108, 9109, 9110, 9111};

} // namespace

TfrmAbout::TfrmAbout()
    : PForm(PFormStyle::MdiChild, &frmAbout), ProductName(new QLabel), Version(new QLabel),
      Panel1(new QFrame(this)), ProgramIcon(new QLabel) {
    setWindowTitle(FromCp1252(LoadStr(9103)));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(Panel1);
    ProgramIcon->setPixmap(ProgramPicture(64));
    layout->addWidget(ProgramIcon, 0, Qt::AlignHCenter);
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPixelSize(19);
    ProductName->setFont(bold);
    layout->addWidget(ProductName, 0, Qt::AlignHCenter);
    layout->addWidget(Version, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    for (int id : kContactLines) {
        auto* line = new QLabel(FromCp1252(LoadStr(id)));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    Panel1->move(8, 8);
    FormShow();

    // The box goes away at its first deactivation, when another child window becomes active.
    if (QMdiArea* frame = MdiFrame()) {
        connect(frame, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active && active != Frame())
                QMetaObject::invokeMethod(this, [this] { CloseNow(); }, Qt::QueuedConnection);
        });
    }
}

void TfrmAbout::FormShow() {
    ProductName->setText(FromCp1252(LoadStr(9101)));
    Version->setText(FromCp1252(LoadStr(9100) + LoadStr(9104)));
    Panel1->adjustSize();
    // The client area is the panel with equal margins beside it and 4 pixels below it.
    resize(2 * Panel1->x() + Panel1->width(), Panel1->y() + Panel1->height() + 4);
    QWidget* frame = Frame();
    if (frame != this) {
        frame->adjustSize();
        if (QWidget* area = frame->parentWidget())
            frame->move((area->width() - frame->width()) / 2,
                        (area->height() - frame->height()) / 2);
    }
}

void ShowAboutBox() {
    if (frmAbout) BringToFront(frmAbout);
    else (new TfrmAbout)->ShowForm();
}
