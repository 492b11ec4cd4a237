// Starts the program: an empty multiple-document frame until the main window is built.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "model/Ueedf.h"
#include "shell/Unflux.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vak 2000");
    NewModel();
    ResetCurrentItems();
    QMainWindow frame;
    frame.setWindowTitle("Vak 2000");
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.resize(1024, 700);
    frame.show();
    int rc = QApplication::exec();
    FreeModel();
    return rc;
}
