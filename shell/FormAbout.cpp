/*
 * Builds the about box as an MDI child: the program's icon, its name in bold, its version, and
 * selectable contact lines, all in a framed panel. FormShow sets the name and version texts and
 * then sizes and centres the frame. It runs once from the constructor and again at every show. A
 * connection to the area's activation signal closes the box once another child window becomes
 * active. ShowAboutBox keeps a single box through frmAbout.
 */
#include "shell/FormAbout.h"

#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormImage.h"

FormHandle* frmAbout = nullptr;

namespace {

// String ids of the contact lines, shown top to bottom in this order.
constexpr int kContactLines[] = {9105, 9106, 9114, 9107, 9108, 9109, 9110, 9111};

} // namespace

TfrmAbout::TfrmAbout()
    : PForm(PFormStyle::MdiChild, &frmAbout), ProductName(new QLabel), Version(new QLabel),
      Panel1(new QFrame(this)), ProgramIcon(new QLabel) {
    setWindowTitle(FromCp1252(LoadStr(9103)));
    SetCloseOnlyFrame();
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
    auto* client = new QVBoxLayout(this);
    client->setContentsMargins(8, 8, 8, 4);
    client->addWidget(Panel1);
    // Called before the first show as well, so the frame already has its size and place when it
    // appears.
    FormShow();

    // The box goes away at its first deactivation, when another child window becomes active.
    if (QMdiArea* frame = MdiFrame()) {
        connect(frame, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            // Qt passes a null window when no child window is active, and the box stays open then.
            // The close is queued, so it runs outside the area's signal emission.
            if (active && active != Frame())
                QMetaObject::invokeMethod(this, [this] { CloseNow(); }, Qt::QueuedConnection);
        });
    }
}

void TfrmAbout::showEvent(QShowEvent* event) {
    PForm::showEvent(event);
    FormShow();
}

void TfrmAbout::FormShow() {
    ProductName->setText(FromCp1252(LoadStr(9101)));
    // The version line joins two table texts before converting them to UTF-8.
    Version->setText(FromCp1252(LoadStr(9100) + LoadStr(9104)));
    // The client area is the panel with equal margins beside it and 4 pixels below it,
    // centred on the frame.
    QWidget* frame = Frame();
    frame->resize(frame->sizeHint());
    // Only a form inside a sub-window is centred. For example, an area of 1000×700 and a frame of
    // 300×400 give (350, 150); a frame larger than the area is placed at 0.
    if (frame != this) {
        if (QWidget* area = frame->parentWidget())
            frame->move(std::max(0, (area->width() - frame->width()) / 2),
                        std::max(0, (area->height() - frame->height()) / 2));
    }
}

void ShowAboutBox() {
    // A box already open is raised instead of a second one being built.
    if (frmAbout) BringToFront(frmAbout);
    else (new TfrmAbout)->ShowForm();
}
