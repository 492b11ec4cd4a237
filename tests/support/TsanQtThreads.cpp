// Linked into the ThreadSanitizer build's test programs only: two of Qt's functions answered
// here, in place of its own (a program's symbols come before its libraries'), so that Qt starts
// no thread of its own that the sanitizer would watch hand things over through locks it does
// not see. The program's threads are its own (std::thread) and are watched as ever.

#include <QDBusConnection>
#include <QString>
#include <QThreadPool>

// Qt's image routines (conversions, smooth scaling, the raster engine's fills) split a large
// image over Qt's global thread pool unless the calling thread is one of the pool's. Saying it
// always is keeps every part on the thread that asked, as Qt does on its pool's threads: what Qt
// reads and writes of an image is then seen on the program's own threads.
bool QThreadPool::contains(const QThread*) const { return true; }

// The accessibility bridge and the global menu bar ask for the session bus, which Qt reaches
// through a thread of its own; the test programs run with no session bus (xvfb-run starts none),
// so they get the unconnected connection that a failed attempt would have given.
QDBusConnection QDBusConnection::sessionBus() { return QDBusConnection(QString()); }
