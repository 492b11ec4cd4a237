#pragma once
// The display option windows: the table options (unit system, grid font height), the drawing
// options of one drawing kind and the 3D view options. Each control edits its option in place
// and asks the windows that show it to refresh.
#include <array>

#include "platform/Pform.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

class TtbOpDati : public PForm {
public:
    TtbOpDati();

    void LoadControls();
    void RgrSistemaClick();
    void EditDimFoExit();
    void UpDownDimFoClick(int step);
    void BtnDefaultClick();

    QGroupBox* RgrSistema;
    std::array<QRadioButton*, 2> RgrSistemaItems;
    QLabel* LbDimFo;
    QLineEdit* EditDimFo;
    QToolButton* UpDownDimFoUp;
    QToolButton* UpDownDimFoDown;
    QPushButton* BtnDefault;
    QLabel *uL1, *uL2, *uF, *uM, *uFl, *uFs, *uFv, *uT;

protected:
    void OnRequest(int request) override;

private:
    int Selection() const;
    void ShowFontHeight();
    void ConversionError();
    QButtonGroup* m_system;
    bool m_inExit = false;
};

class TtbOpDis : public PForm {
public:
    // A window for drawing kind 0..8.
    explicit TtbOpDis(int kind);

    // The drawing kind shown; a caller that changes it posts rqRefresh.
    int kind;

    void LoadControls();
    void FormDeactivate();
    void BtnDefaultClick();

    QCheckBox *BoxFoT, *BoxFo0, *BoxFo1, *BoxFo2, *BoxGr, *BoxSn, *BoxFill;
    QLineEdit *EditFoT, *EditFo0, *EditFo1, *EditFo2, *EditGr, *EditSn;
    std::array<QCheckBox*, 8> BoxEle;
    QComboBox *CmbFont, *CmbDisponi, *CmbDettaglio;
    QPushButton* BtnDefault;

protected:
    void OnRequest(int request) override;

private:
    void EditExit(int edit);
    std::array<QLineEdit*, 6> m_edits;
    std::array<QCheckBox*, 16> m_boxes;
};

class TtbOp3d : public PForm {
public:
    TtbOp3d();

    void FormActivate();
    void TrackBarChange(QSlider* track);
    void BtnDefaultClick();

    QLabel *ValoreAmb, *ValoreBri, *ValoreNeb;
    QSlider *TrackAmb, *TrackBri, *TrackNeb;
    QPushButton* BtnDefault;
};

// "&Opzioni dati": brings the table options to the front, or creates them.
void ShowTableOptions();
// The drawing options for a drawing kind: an open window takes the kind and comes to the front,
// else one is created; a kind outside 0..8 closes the window instead.
void ShowDrawOptions(int kind);
// A drawing window becoming active shows its kind in the open drawing options.
void SetDrawOptionsKind(int kind);
// The 3D view options: brought to the front, or created.
void ShowView3dOptions();
