#pragma once
// "Opzioni impaginazione tabulato": the page layout of the calculation report (font, base size,
// margins, orientation, RTF tables or tab stops), saved with the project.
#include "platform/Pform.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TtbPagTab : public PForm {
public:
    TtbPagTab();

    void FormActivate();
    void FormDeactivate();
    void CmbFontChange();
    void CmbVdirChange();
    void RadBtnTableClick();
    void EditChSizeExit();
    void EditExit();
    void BtnDefaultClick();

    QLineEdit *EditMsup, *EditMinf, *EditMsin, *EditMdes, *EditChSize;
    QComboBox *CmbVdir, *CmbFont;
    QRadioButton *RadBtnTable, *RadBtnTabul;
    QPushButton* BtnDefault;

private:
    bool m_loading = false;
};

// "Impaginazione tabulato": brings the window to the front, or creates it.
void ShowReportPageSetup();
