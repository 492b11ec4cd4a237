#pragma once
// "Composizione dei disegni": which drawings go onto the printed or exported sheets (six
// families, each with its scale and, where it applies, levels or walls, plus the checks and
// limit states of the demand maps), and the buttons that preview, print or export them.
#include <array>
#include <string>

#include "drawings/Unsheet.h"
#include "model/Uninout.h"
#include "shell/FtbSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TtbStampaDis : public TtbSettingsForm {
public:
    TtbStampaDis();

    void ShowValues() override { LoadControls(); }
    void LoadControls();
    void StoreControls();

    void EditLivPiaExit();
    void EditLivImpSExit();
    void EditLivImpVExit();
    void EditParExit();
    void BtnSelezioneClick();
    void BtnAzzeraClick();
    void btnPreviewClick() { Run(0); }
    void btnPrintClick() { Run(1); }
    void BtnEsportaDxfClick() { Run(2); }

    // By family (DrawFamily order).
    std::array<QCheckBox*, dfCount> familyBoxes{};
    std::array<QComboBox*, dfCount> scaleBoxes{};
    QCheckBox *ChkPia, *ChkDom, *ChkImpS, *ChkImpV, *ChkPar, *ChkPath;
    QComboBox *CbScalaPia, *CbScalaDom, *CbScalaImpS, *CbScalaImpV, *CbScalaPar, *CbScalaPath;
    QLineEdit *EditLivPia, *EditLivImpS, *EditLivImpV, *EditPar;
    // By check index and by limit state (Slo, Sld, Slv, Slc).
    std::array<QCheckBox*, 11> checkBoxes{};
    std::array<QCheckBox*, 4> limitBoxes{};
    QPushButton *BtnSelezione, *BtnAzzera, *btnPreview, *btnPrint, *BtnEsportaDxf;

    SheetSelection selection;
    RangeList planList{}, seismicList{}, checkList{}, wallList{};

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void OnClose() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // 0 preview, 1 print, 2 DXF.
    void Run(int mode);
    // Reads a box's list whole (TakeRangeList) and shows the list kept.
    void ReadList(QLineEdit* edit, int nameId, int min, int max, int itemId, RangeList& list);
    void ParseLevels(QLineEdit* edit, int nameId, RangeList& list);
    bool m_closing = false;
};

void ShowDrawingComposer();
