#pragma once
// The start-up splash, and the program's own pictures (icon, splash, about box).
#include <QDialog>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QTimer;

class TfrmImage : public QDialog {
public:
    // The only modal result that lets the program run; every way of closing gives it.
    static constexpr int kModalResult = 33333;

    explicit TfrmImage(QWidget* parent = nullptr);
    ~TfrmImage() override;

    // The timer's event: the splash has been shown long enough.
    void Timer1Timer();
    void done(int result) override;

private:
    QLabel* Image1;
    QTimer* Timer1;
};

// The splash window while it is open.
extern TfrmImage* frmImage;

// The program's picture at a given size, used for the icon and the about box.
QPixmap ProgramPicture(int size);
QIcon ProgramIcon();
// The splash picture.
QPixmap SplashPicture();
