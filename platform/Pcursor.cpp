/*
 * Maps integer cursor ids to Qt cursors. Three negative ids map straight to Qt's standard shapes,
 * and any other id is looked up in a table filled by RegisterCursor, giving the arrow when there
 * is no entry. RegisterProgramCursors fills ids 1 to 5, and draws the two zoom cursors at run
 * time. SetScreenCursor lays one cursor over every window through Qt's override-cursor stack and
 * records its id, and PWaitCursor uses that pair to show the hourglass for a scope and then
 * restore the earlier id.
 */
#include "platform/Pcursor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <map>

namespace {

// A function-local static, so the table is built on first use whatever order the file-scope
// statics are initialised in.
std::map<int, QCursor>& CursorTable() {
    static std::map<int, QCursor> table;
    return table;
}

int screenCursor = crDefault;

// A magnifying glass with a cross of arrows (zoom and pan) or a letter A (text zoom).
QCursor ZoomCursor(bool textZoom) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (int pass = 0; pass < 2; ++pass) {
        // A white outline first, so the cursor shows on dark drawings too.
        p.setPen(QPen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 4 : 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 18, 18));
        p.drawLine(QPointF(17, 17), QPointF(29, 29));
    }
    p.setPen(QPen(Qt::black, 1.5));
    if (textZoom) {
        QFont f = p.font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(2, 2, 18, 18), Qt::AlignCenter, QStringLiteral("A"));
    } else {
        p.drawLine(QPointF(6, 11), QPointF(16, 11));
        p.drawLine(QPointF(11, 6), QPointF(11, 16));
    }
    // The hot spot is the centre of the lens circle (2 + 18 / 2 = 11), so the zoom point is where
    // the lens is centred.
    return QCursor(pm, 11, 11);
}

} // namespace

void RegisterCursor(int id, const QCursor& cursor) { CursorTable()[id] = cursor; }

QCursor CursorOf(int id) {
    switch (id) {
    case crCross: return QCursor(Qt::CrossCursor);
    case crHourGlass: return QCursor(Qt::WaitCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    default: break;
    }
    auto it = CursorTable().find(id);
    // An id with no entry, crArrow included unless it was registered, falls back to the arrow.
    return it != CursorTable().end() ? it->second : QCursor(Qt::ArrowCursor);
}

void RegisterProgramCursors() {
    RegisterCursor(crHandFlat, QCursor(Qt::OpenHandCursor));
    RegisterCursor(crHandGrab, QCursor(Qt::ClosedHandCursor));
    // Goes through CursorOf, so the pick cursor is whatever the switch gives for crHandPoint.
    RegisterCursor(crHandPick, CursorOf(crHandPoint));
    RegisterCursor(crZoomPan, ZoomCursor(false));
    RegisterCursor(crZoomFont, ZoomCursor(true));
}

int ScreenCursor() { return screenCursor; }

void SetScreenCursor(int id) {
    if (id == crDefault) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        // Changes the top override instead of pushing another, so repeated calls keep the stack
        // one deep.
        QGuiApplication::changeOverrideCursor(CursorOf(id));
    } else {
        QGuiApplication::setOverrideCursor(CursorOf(id));
    }
    screenCursor = id;
}

// Nested waits each save the id current when they are built, so they unwind in reverse order.
PWaitCursor::PWaitCursor() : m_saved(ScreenCursor()) { SetScreenCursor(crHourGlass); }

PWaitCursor::~PWaitCursor() { SetScreenCursor(m_saved); }
