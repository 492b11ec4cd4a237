#pragma once
// The current-element property panels: five small tool windows, each editing the template of
// the next node, panel, floor, opening or tie the plan editor inserts (insert mode) or applying
// its ticked fields to the element clicked in the plan (modify mode).
#include <QString>
#include <functional>
#include <vector>

#include "drawings/Utbcur.h"
#include "model/Uninout.h"
#include "platform/Pform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the five windows share: the mode flag and its button, the captions, the activation that
// loads the boxes from the template and hands the plan window its target, and the close that
// gives the plan window back to identify mode.
class TtbCur : public PForm {
public:
    int16_t modo = 0; // 0 insert, 1 modify
    QPushButton* BtnModo;

    void FormActivate();
    void FormDeactivate() { StoreControls(); }
    void BtnModoClick();
    virtual void ResetApplyBoxes() = 0;

protected:
    struct Captions {
        int form, insert, modify, target;
        bool resetFirst; // the mode button resets the apply boxes before activating
    };
    explicit TtbCur(const Captions& c)
        : PForm(PFormStyle::ToolWindow, static_cast<FormHandle**>(nullptr)), m_c(c) {
        Build();
    }
    // The window holds itself in its global while open.
    template <class W> void Register(W** global, W* self) {
        *global = self;
        SetGlobalClearer([global, self] {
            if (*global == self) *global = nullptr;
        });
    }
    // Opens beside the drawing window it serves, where the frame has room, so that the
    // elements to click stay in view.
    void PlaceBesideDrawing();
    // The controls of the window go into this layout's grid, below the mode button.
    class QGridLayout* Grid() const {
        return m_grid;
    }
    virtual void LoadControls() = 0;
    virtual void StoreControls() = 0;
    // Activation hook after the controls are loaded and the plan has its target.
    virtual void AfterActivate() {}
    // Reads the boxes into the template before it is applied to an element: what the status
    // then holds is what they say of a value typed, and what the change says after it.
    void StoreForAChange();
    void OnClose() override;
    // Sizes the window and applies the initial reset; the subclass calls it once built.
    void Finish();

    // A number box of the panel: the field its notes tell it by (its name, its limits in the
    // box's units, the decimals it shows, its unit), the template's value it shows, how a value
    // typed is stored into the template, and whether the box takes typing at all now. The
    // limits are those of the table that edits the same field.
    struct NumberBox {
        QLineEdit* edit = nullptr;
        std::function<TypedField()> field;
        std::function<double()> value;
        std::function<void(double)> store;
        std::function<bool()> editable;
        QString shown; // the text the box was last given
    };
    // Registers a box, which stores what is typed in it when Enter is pressed or it is left.
    void AddNumberBox(QLineEdit* edit, std::function<TypedField()> field,
                      std::function<double()> value, std::function<void(double)> store,
                      std::function<bool()> editable = {});
    // A box of a signed area load, stored in kgf/m2, within -limit() .. limit() displayed.
    void AddAreaLoadBox(QLineEdit* edit, int nameId, int32_t& field,
                        std::function<double()> limit);
    // The boxes show the template's values (one box, or all).
    void ShowNumberBox(QLineEdit* edit);
    void ShowNumberBoxes();
    // What the user typed into the boxes goes into the template, each box read as a table cell
    // is read (an emptied box is 0); the boxes then show what the template keeps. What became of
    // a value refused or brought to a limit waits, by its box, for the change that applies the
    // template (WithTypedValueNote).
    void StoreNumberBox(QLineEdit* edit);
    void StoreNumberBoxes();
    // Arrows beside a box, and the Up and Down keys in it, step the value the box says (typed or
    // kept) by step and store it as typed: within the box's own limits, a value past one brought
    // to it and told as a typed one is.
    void AddStepArrows(QLineEdit* edit, QToolButton* up, QToolButton* down, double step);
    void StepNumberBox(QLineEdit* edit, double by);

private:
    void Build();
    NumberBox* BoxOf(const QLineEdit* edit);
    void ShowBox(NumberBox& box);
    Captions m_c;
    class QGridLayout* m_grid = nullptr;
    std::vector<NumberBox> m_boxes;
};

class TtbCurNod : public TtbCur {
public:
    TtbCurNod();
    QLineEdit *EditX, *EditY;
    QCheckBox *ChkBoxX, *ChkBoxY, *ChkBoxMur;
    void ResetApplyBoxes() override;
    void ApplyToNod(int k);

protected:
    void LoadControls() override;
    void StoreControls() override;
};

class TtbCurPan : public TtbCur {
public:
    TtbCurPan();
    QComboBox *CmbTi, *CmbMu, *CmbFf, *CmbCo, *CmbFfc, *CmbTrip, *CmbTiz;
    QLineEdit *EditDf, *EditSp, *EditSps, *EditSpd, *EditCp, *EditPo, *EditPv;
    QToolButton *UpDf, *DownDf, *UpSp, *DownSp;
    QCheckBox *ChkTi, *ChkMu, *ChkFf, *ChkDf, *ChkSp, *ChkCo, *ChkFfc, *ChkTrip, *ChkSps, *ChkSpd,
        *ChkTiz, *ChkCp, *ChkPo, *ChkPv;
    void ResetApplyBoxes() override;
    void ApplyToPan(int k, int level);

    void CmbTiChange();
    void CmbMuChange();
    void CmbFfChange();
    void ChkDfClick();
    void UpDownDfClick(bool up);
    void UpDownSpClick(bool up);
    void CmbTripChange();
    void ChkTripClick();

protected:
    void LoadControls() override;
    void StoreControls() override;
    void AfterActivate() override;

private:
    bool m_loading = false;
};

class TtbCurSol : public TtbCur {
public:
    TtbCurSol();
    QComboBox* BoxTi;
    QLineEdit *EditAlfa, *EditCp, *EditCa;
    QCheckBox *ChkBoxTi, *ChkBoxAlfa, *ChkBoxCp, *ChkBoxCa;
    QToolButton *UpAlfa, *DownAlfa; // step the direction in its box by a degree
    void ResetApplyBoxes() override;
    void ApplyToSol(int k, int level);

protected:
    void LoadControls() override;
    void StoreControls() override;
};

class TtbCurApn : public TtbCur {
public:
    TtbCurApn();
    QComboBox *BoxApr, *BoxFilo;
    QLineEdit *EditX, *EditY;
    QCheckBox *ChkBoxTi, *ChkBoxFf, *ChkBoxX, *ChkBoxY;
    void ResetApplyBoxes() override;
    // The change depth, 0 when nothing was ticked or the changed opening would not fit.
    int ApplyToApr(int k, int j);

protected:
    void LoadControls() override;
    void StoreControls() override;
    void OnClose() override;
};

class TtbCurTir : public TtbCur {
public:
    TtbCurTir();
    QComboBox *ComboFe, *ComboAn;
    QLineEdit *EditDf, *EditXi, *EditXj, *EditB, *EditH;
    QCheckBox *ChkFe, *ChkDf, *ChkXi, *ChkXj, *ChkAn, *ChkB, *ChkH;
    QToolButton *UpXi, *DownXi; // step the first abscissa in its box by a centimetre
    void ResetApplyBoxes() override;
    void ApplyToTir(int k, int level);

protected:
    void LoadControls() override;
    void StoreControls() override;
};

extern TtbCurNod* tbCurNod;
extern TtbCurPan* tbCurPan;
extern TtbCurSol* tbCurSol;
extern TtbCurApn* tbCurApn;
extern TtbCurTir* tbCurTir;

// Closes whichever property panels are open.
void CloseCurrentPanels();
// Shows (creating it when closed) the panel of a plan target kind 1..5 and activates it.
void ShowCurrentPanel(int targetKind);
