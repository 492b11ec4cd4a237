/*
 * Draws the program's pictures. The icon comes at several sizes from the "vak2000" resource. The
 * splash is painted in code from a sky gradient, a band of bricks, the icon and table texts.
 * TfrmImage shows the splash as a frameless dialog centred on the primary screen and closes it
 * with a one-second single-shot timer. frmImage points to the dialog while it exists.
 */
#include "shell/FormImage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/Picons.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"

TfrmImage* frmImage = nullptr;

namespace {

// Courses of bricks in running bond over a rectangle.
void DrawBricks(QPainter& p, const QRectF& area, double brickHeight, const QColor& brick,
                const QColor& mortar) {
    p.save();
    // The clip cuts the bricks that start left of the area on offset rows, and those reaching past
    // its right or bottom edge.
    p.setClipRect(area);
    p.fillRect(area, mortar);
    // At a height of 14, as in the splash, a brick is 30.8 wide and a joint is 1.75 thick. Each
    // brick is inset by half a joint on every side, so neighbouring bricks leave a whole joint of
    // mortar between them.
    double brickWidth = 2.2 * brickHeight;
    double joint = std::max(1.0, brickHeight / 8);
    int row = 0;
    for (double y = area.top(); y < area.bottom(); y += brickHeight, ++row) {
        // Odd rows start half a brick to the left, which staggers the courses.
        double x = area.left() - (row % 2 ? brickWidth / 2 : 0);
        for (; x < area.right(); x += brickWidth)
            p.fillRect(QRectF(x + joint / 2, y + joint / 2, brickWidth - joint,
                              brickHeight - joint),
                       brick);
    }
    p.restore();
}

} // namespace

QPixmap ProgramPicture(int size) { return ResourcePicture("vak2000", size); }

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(ProgramPicture(size));
    return icon;
}

QPixmap SplashPicture() {
    const int w = 480;
    const int h = 300;
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(34, 58, 94));
    sky.setColorAt(1, QColor(92, 124, 160));
    p.fillRect(QRect(0, 0, w, h), sky);
    // The bottom 70 pixels hold exactly five courses of 14.
    DrawBricks(p, QRectF(0, h - 70, w, 70), 14, QColor(168, 70, 42), QColor(214, 200, 176));
    p.drawPixmap(28, 40, ProgramPicture(96));
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPixelSize(38);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(140, 40, w - 160, 50), Qt::AlignLeft | Qt::AlignVCenter,
               FromCp1252(LoadStr(9101)));
    QFont text = p.font();
    text.setPixelSize(15);
    text.setBold(false);
    p.setFont(text);
    p.drawText(QRect(140, 92, w - 160, 44), Qt::AlignLeft | Qt::TextWordWrap,
               FromCp1252(LoadStr(9112)));
    p.drawText(QRect(140, 140, w - 160, 24), Qt::AlignLeft,
               FromCp1252(LoadStr(9100) + LoadStr(9104)));
    return pm;
}

TfrmImage::TfrmImage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Image1(new QLabel(this)),
      Timer1(new QTimer(this)) {
    frmImage = this;
    setAttribute(Qt::WA_DeleteOnClose);
    Image1->setPixmap(SplashPicture());
    Image1->move(0, 0);
    Image1->adjustSize();
    // Sized to the picture with equal margins, centred on the desktop.
    resize(2 * Image1->x() + Image1->width(), 2 * Image1->y() + Image1->height());
    // The dialog's centre is put on the centre of the available area; without a primary screen it
    // keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

TfrmImage::~TfrmImage() {
    // The pointer is cleared only while it still names this dialog.
    if (frmImage == this) frmImage = nullptr;
}

void TfrmImage::Timer1Timer() { close(); }

// The given result is dropped. QDialog's accept and reject both end here, so even Escape makes
// exec return kModalResult.
void TfrmImage::done(int) { QDialog::done(kModalResult); }
