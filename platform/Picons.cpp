#include "platform/Picons.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap ResourcePicture(const char* name, int size) {
    if (!name || size <= 0) return {};
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name)));
    if (!renderer.isValid()) return {};
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, size, size));
    return pm;
}

QIcon ResourceIcon(const char* name) {
    QIcon icon;
    // Drawn at each size rather than scaled, so the thin lines stay sharp; the disabled look is
    // made from these by the style.
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pm = ResourcePicture(name, size);
        if (pm.isNull()) return {};
        icon.addPixmap(pm);
    }
    return icon;
}
