#pragma once
// Finds controls laid out over each other: visible sibling widgets whose rectangles intersect.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

// A widget as a failure names it: its class and text.
inline std::string WidgetName(const QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(w)) text = box->title();
    return std::string(w->metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// "a / b" for every pair of visible siblings that overlap, in root and in the group boxes and
// plain containers below it (not inside composite controls, whose parts may stack by design).
inline std::vector<std::string> OverlappingWidgets(QWidget* root) {
    std::vector<std::string> found;
    std::vector<QWidget*> parents{root};
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QGroupBox*>(w) ||
                               QLatin1String(w->metaObject()->className()) == "QWidget"))
            parents.push_back(w);
    for (QWidget* parent : parents) {
        std::vector<QWidget*> children;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !c->isWindow()) children.push_back(c);
        for (size_t i = 0; i < children.size(); ++i)
            for (size_t j = i + 1; j < children.size(); ++j)
                if (children[i]->geometry().intersects(children[j]->geometry()))
                    found.push_back(WidgetName(children[i]) + " / " + WidgetName(children[j]));
    }
    return found;
}
