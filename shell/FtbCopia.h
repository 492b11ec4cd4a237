#pragma once
// The copy-floors window: copies the panels and floors of one level onto the current level,
// replacing what is there ("Clona") or adding what it lacks ("Aggiungi").
#include "platform/Pform.h"
#include "shell/Ucopia.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class TtbCopia : public PForm, public CopyFloors {
public:
    TtbCopia();

    // Rebuilds both level lists; the source is the one the user chose while it exists, else
    // the level above the current one.
    void FormActivate();
    void CmbCopiaSuChange();
    void BtnClonaClick();
    void BtnAggiungiClick();

    QComboBox* CmbCopiaDa;
    QComboBox* CmbCopiaSu;
    QCheckBox* ChkPan;
    QCheckBox* ChkSol;
    QPushButton* BtnClona;
    QPushButton* BtnAggiungi;

private:
    void TakeBoxes();
    int m_pickedSource = -1; // the source the user chose in the list, -1 none

};

// "Copia piano": brings the copy-floors window to the front, or creates it.
void ShowCopyFloorsWindow();
