#pragma once
// "Opzioni impaginazione disegni": the margins, spacings and composition flags of the project's
// drawing page setup, edited in place (there is no cancel).
#include "shell/FtbSettings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TtbPagDis : public TtbSettingsForm {
public:
    TtbPagDis();

    void ShowValues() override;

    void EditExit();
    void EditSinExit();
    void EditSesExit();
    void ChkRqrClick();
    void ChkCenClick();
    void ChkBrkClick();
    void BtnDefaultClick();

    QLineEdit *EditTop, *EditBottom, *EditLeft, *EditRight, *EditSin, *EditSes;
    QCheckBox *ChkRqr, *ChkCen, *ChkBrk;
    QPushButton* BtnDefault;

protected:
    void FormActivate() override { ShowValues(); }
    void FormDeactivate() override;
};

// The main window's "Impaginazione disegni".
void ShowDrawPageSetupWindow();
