#pragma once
// "Composizione Tabulato": the chapters and tables of the calculation report and the levels of
// the per-level tables, and the start of a preview or of an RTF file.
#include <array>

#include "model/Uninout.h"
#include "platform/Pform.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TtbStampaTab : public PForm {
public:
    TtbStampaTab();

    QCheckBox *ChkRel, *ChkLeg, *ChkSom, *ChkGen, *ChkLiv, *ChkNod, *ChkMur, *ChkPan, *ChkSol,
        *ChkFnd, *ChkImp, *ChkApr, *ChkCor, *ChkTir, *ChkRip, *ChkPar, *ChkTrt, *ChkSet,
        *ChkForzeSis, *ChkVerPsh, *ChkValoriSis, *ChkVerFnd, *ChkVerPreFlexStaTrs,
        *ChkVerPreFlexSisTrs, *ChkVerPreFlexStaLng, *ChkVerTaglioStaLng, *ChkVerRib, *ChkVerTir,
        *ChkMiglioramento, *ChkQuadroVer, *ChkVulnerabilita;
    QPushButton *BtnDefault, *BtnAzzera;
    QLineEdit* EditLiv;
    QToolButton *BtnPrw, *BtnRtf;

    void FormActivate();
    void FormDeactivate();
    void EditLivExit();
    void BtnDefaultClick();
    void BtnAzzeraClick();
    void BtnPrwClick();
    void BtnRtfClick();

    RangeList levels{};

protected:
    void OnRequest(int request) override;

private:
    void LoadCheckBoxes();
};

// "&Tabulato": brings the composer to the front, or creates it.
void ShowReportComposer();
