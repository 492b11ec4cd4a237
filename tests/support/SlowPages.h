#pragma once
// Every page of a print made to take a few milliseconds, as a slow printer's would: a print
// lasts long enough on any build for the event loop to take many turns between its pages, which
// the program gives it as time goes by. The pages are counted by the meter's bar.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QProgressBar>
#include <chrono>
#include <thread>

#include "shell/FormMeter.h"

class SlowPages : public QObject {
public:
    SlowPages() { QCoreApplication::instance()->installEventFilter(this); }
    ~SlowPages() override { QCoreApplication::instance()->removeEventFilter(this); }
    SlowPages(const SlowPages&) = delete;
    SlowPages& operator=(const SlowPages&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* meter = dynamic_cast<TfrmMeter*>(target);
        if (!meter || meter->property(kSlowed).toBool()) return false;
        meter->setProperty(kSlowed, true);
        QObject::connect(meter->ProgressBar1, &QProgressBar::valueChanged, meter,
                         [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
        return false;
    }

private:
    static constexpr char kSlowed[] = "slowPages";
};
