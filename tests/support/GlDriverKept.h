#pragma once
// Mesa's driver frees less than it allocated when the 3D view's display closes and unloads it:
// its blocks then lie in no library the leak checker could name, and the suppressions of the
// driver's leaks by its library's name (lsan-gl.supp, lsan-x11.supp) no longer match them. The
// window test programs keep the driver mapped once a view has loaded it; the view's display
// still closes with the view, and the driver's threads still end.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

class GlDriverKept : public QObject {
public:
    // Once, after the application object is made.
    static void Install() {
        static GlDriverKept* kept = new GlDriverKept;
        (void)kept;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // A view loads the driver at its first paint; the next paint finds it.
        if (!m_held && e->type() == QEvent::Paint) Hold();
        return false;
    }

private:
    GlDriverKept() { QCoreApplication::instance()->installEventFilter(this); }
    void Hold() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* self) {
                if (!info->dlpi_name || !std::strstr(info->dlpi_name, "_dri.so")) return 0;
                static_cast<GlDriverKept*>(self)->m_held =
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD) != nullptr;
                return 1;
            },
            this);
    }
    bool m_held = false;
};
