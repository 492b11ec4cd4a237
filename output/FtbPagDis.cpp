/*
 * Edits the drawing page setup held in drawPageSetup: the four margins, the two spacings and three
 * composition switches. Each change is made inside a SavedBlockWatch on that block. The text boxes
 * commit when they are left, or when the window is deactivated, through CommitMillimetres; the
 * check boxes store 1 or 0 when clicked. Only one window exists at a time: ShowDrawPageSetupWindow
 * refreshes and raises an open one instead of making a second.
 */
#include "output/FtbPagDis.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Uoutput.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"
#include "shell/Uwatch.h"

namespace {

// The ids are consecutive, and the loops rely on it: sTop + i and sTopHint + i for i = 0..3 follow
// the order top, bottom, left, right.
enum : int {
    sCaption = 57800,
    sMargins,
    sTop,
    sBottom,
    sLeft,
    sRight,
    sTopHint,
    sBottomHint,
    sLeftHint,
    sRightHint,
    sSpacings,
    sInside,
    sBetween,
    sComposition,
    sFramed,
    sFramedHint,
    sCentred,
    sCentredHint,
    sBreak,
    sBreakHint,
    sDefault
};

std::string Number(int v) {
    return std::to_string(v);
}

// Setting names are consecutive too: kTopName + 0..3 in the margin order, kInsideName + 0..1 for
// the inside and between spacings.
constexpr int kTopName = 61260, kInsideName = 61264, kMillimetres = 61295;

} // namespace

TtbPagDis::TtbPagDis() : TtbSettingsForm(&tbPagDis) {
    setWindowTitle(Str(sCaption));
    SetGuideTopic(GuideTopic::Sheets);
    auto* layout = new QVBoxLayout(this);

    QGroupBox* margins = NewBox(sMargins);
    EditTop = NewEdit([this] { EditExit(); });
    EditBottom = NewEdit([this] { EditExit(); });
    EditLeft = NewEdit([this] { EditExit(); });
    EditRight = NewEdit([this] { EditExit(); });
    // The order must match the ids sTop + i and sTopHint + i used for each row.
    QLineEdit* edits[4] = {EditTop, EditBottom, EditLeft, EditRight};
    for (int i = 0; i < 4; ++i) {
        edits[i]->setToolTip(Str(sTopHint + i));
        AddRow(margins, sTop + i, edits[i]);
    }
    layout->addWidget(margins);

    QGroupBox* spacings = NewBox(sSpacings);
    EditSin = NewEdit([this] { EditSinExit(); });
    EditSes = NewEdit([this] { EditSesExit(); });
    AddRow(spacings, sInside, EditSin);
    AddRow(spacings, sBetween, EditSes);
    layout->addWidget(spacings);

    auto* composition = new QGroupBox(Str(sComposition));
    auto* checks = new QVBoxLayout(composition);
    // Makes one check box with its caption and hint, and calls the given member when it is
    // clicked.
    auto check = [&](int caption, int hint, void (TtbPagDis::*click)()) {
        auto* box = new QCheckBox(Str(caption), composition);
        box->setToolTip(Str(hint));
        connect(box, &QCheckBox::clicked, this, [this, click] { (this->*click)(); });
        checks->addWidget(box);
        return box;
    };
    ChkRqr = check(sFramed, sFramedHint, &TtbPagDis::ChkRqrClick);
    ChkCen = check(sCentred, sCentredHint, &TtbPagDis::ChkCenClick);
    ChkBrk = check(sBreak, sBreakHint, &TtbPagDis::ChkBrkClick);
    layout->addWidget(composition);

    BtnDefault = new QPushButton(Str(sDefault), this);
    connect(BtnDefault, &QPushButton::clicked, this, [this] { BtnDefaultClick(); });
    layout->addWidget(BtnDefault);
    ShowValues();
    FitToContents();
}

void TtbPagDis::ShowValues() {
    const DrawPageSetup& s = drawPageSetup;
    SetText(EditTop, Number(s.marginTop));
    SetText(EditBottom, Number(s.marginBottom));
    SetText(EditLeft, Number(s.marginLeft));
    SetText(EditRight, Number(s.marginRight));
    SetText(EditSin, Number(s.spacingInside));
    SetText(EditSes, Number(s.spacingBetween));
    ChkRqr->setChecked(s.framed != 0);
    ChkCen->setChecked(s.centred != 0);
    ChkBrk->setChecked(s.pageBreakByKind != 0);
}

namespace {

// A whole number of millimetres typed into a box of the page setup, by the name the notes tell
// it by; the box then shows what is stored.
void CommitMillimetres(QLineEdit* edit, int16_t& field, int nameId, int16_t min, int16_t max) {
    // A box whose text still equals the stored number is not committed again; other text goes
    // through CommitWholeSetting, bounded to min..max whole millimetres.
    if (EditText(edit) != Number(field))
        CommitWholeSetting(field, {SettingName(nameId), double(min), double(max), true, 0,
                                   SettingName(kMillimetres)},
                           EditText(edit));
    // The box is then reset from the field, so a refused or changed value shows what is really
    // stored.
    edit->setText(QString::fromStdString(Number(field)));
}

} // namespace

// All four margin boxes share this handler, so each exit commits every margin under one watch.
void TtbPagDis::EditExit() {
    DrawPageSetup& s = drawPageSetup;
    const SavedBlockWatch watch(s);
    const TypedValueRound round;
    // Each exit shows back only its own fields, so that another field's typing is kept.
    CommitMillimetres(EditTop, s.marginTop, kTopName, 0, 100);
    CommitMillimetres(EditBottom, s.marginBottom, kTopName + 1, 0, 100);
    CommitMillimetres(EditLeft, s.marginLeft, kTopName + 2, 0, 100);
    CommitMillimetres(EditRight, s.marginRight, kTopName + 3, 0, 100);
}

void TtbPagDis::EditSinExit() {
    const SavedBlockWatch watch(drawPageSetup);
    // Spacings are bounded to 1..500 mm; margins are bounded to 0..100 mm.
    CommitMillimetres(EditSin, drawPageSetup.spacingInside, kInsideName, 1, 500);
}

void TtbPagDis::EditSesExit() {
    const SavedBlockWatch watch(drawPageSetup);
    CommitMillimetres(EditSes, drawPageSetup.spacingBetween, kInsideName + 1, 1, 500);
}

// Typing still in a box is committed when the window loses focus, so it is not lost.
void TtbPagDis::FormDeactivate() {
    const TypedValueRound round;
    EditExit();
    EditSinExit();
    EditSesExit();
}

void TtbPagDis::ChkRqrClick() {
    const SavedBlockWatch watch(drawPageSetup);
    // Stored as 1 or 0, as ShowValues reads it back with != 0.
    drawPageSetup.framed = ChkRqr->isChecked() ? 1 : 0;
}
void TtbPagDis::ChkCenClick() {
    const SavedBlockWatch watch(drawPageSetup);
    drawPageSetup.centred = ChkCen->isChecked() ? 1 : 0;
}
void TtbPagDis::ChkBrkClick() {
    const SavedBlockWatch watch(drawPageSetup);
    drawPageSetup.pageBreakByKind = ChkBrk->isChecked() ? 1 : 0;
}

void TtbPagDis::BtnDefaultClick() {
    {
        const SavedBlockWatch watch(drawPageSetup);
        // The watch's scope closes before ShowValues refills the boxes from the defaults.
        drawPageSetup = drawPageSetupDefaults;
    }
    ShowValues();
}

void ShowDrawPageSetupWindow() {
    // An open window is refreshed and brought to the front instead of opening a second one.
    if (tbPagDis) {
        PostFormRequest(tbPagDis, rqRefresh);
        BringToFront(tbPagDis);
        return;
    }
    (new TtbPagDis)->ShowForm();
}
