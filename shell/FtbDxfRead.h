#pragma once
// The DXF background window: opens a DXF drawing as the background of the plan, sets the length
// of its unit, its place relative to the plan origin and its colour, and shows or hides it.
#include "platform/Pform.h"
#include "shell/Udxfback.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TtbDxfRead : public PForm {
public:
    TtbDxfRead();

    void FormCreate();
    void RadioClick();
    // Takes the controls into the settings without placing the drawing again.
    void FormDeactivate();
    void CmbSelUChange();
    void EditRapUExit();
    void CmbPosChange();
    void EditXExit();
    void EditYExit();
    void CmbDxfColorChange();
    void BtnApriClick();
    void BtnApplicaClick();
    // What the controls hold.
    DxfControls Controls() const;

    QLabel* LbName;
    QPushButton* BtnApri;
    QGroupBox* GroupBox1;
    QRadioButton* RadioSelU;
    QComboBox* CmbSelU;
    QRadioButton* RadioRapU;
    QLineEdit* EditRapU;
    QPushButton* BtnApplica;
    QGroupBox* GroupBox2;
    QComboBox* CmbPos;
    QLineEdit* EditX;
    QLineEdit* EditY;
    QComboBox* CmbDxfColor;

private:
    void ShowLengths();
    // Takes a length typed into its box (0 the unit, 1 and 2 the shifts), shows what is stored
    // and places the background again.
    void LengthExit(QLineEdit* edit, int which);
    void ShowButton();
};

// "Inserisci/Modifica" with the DXF target: brings the window to the front, or creates it.
void ShowDxfBackgroundWindow();
