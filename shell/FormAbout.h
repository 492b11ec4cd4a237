#pragma once
// The about box: the program's name, version and the maker's contacts. It closes itself as soon
// as another window of the frame becomes active.
#include "platform/Pform.h"

class QFrame;
class QLabel;

class TfrmAbout : public PForm {
public:
    TfrmAbout();

    QLabel* ProductName;
    QLabel* Version;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QFrame* Panel1;
    QLabel* ProgramIcon;
};

// The about box while it is open.
extern FormHandle* frmAbout;

// Help > "Informazioni su VAK 2000": brings the about box to the front, or creates it.
void ShowAboutBox();
