/*
 * Builds and runs the DXF background window, which mirrors the global dxfBackgroundSettings and
 * the loaded dxfBackground in its controls. The constructor lays out the file row, the unit and
 * placement group boxes and the colour row, wires each control to a handler, then calls FormCreate
 * to load the settings. Combo boxes write their index straight into dxfBackgroundSettings. Typed
 * lengths go through TakeDxfLength or TakeDxfControls and are then shown back by ShowLengths from
 * what was stored. Most changes end in ReplaceDxfBackground, while opening and toggling pass a
 * full Controls() snapshot and then refresh the lengths and the show/hide button.
 */
#include "shell/FtbDxfRead.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "drawings/Udrawings.h"
#include "model/Uninout.h"
#include "output/Undxfreader.h"
#include "platform/Pdialogs.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"

namespace {

// String ids for WindowStr and LoadStr; kUnits, kQuadrants and kColours are each the first of a
// run of consecutive ids that NewList turns into combo items.
constexpr int kOpenFile = 24011;
constexpr int kHide = 24012;
constexpr int kShow = 24013;
constexpr int kFilter = 26530;
constexpr int kUnits = 26532;
constexpr int kQuadrants = 26540;
constexpr int kColours = 26550;

// Fills a combo from consecutive string ids, so item i is string first+i: NewList(kUnits, 7) takes
// ids kUnits to kUnits+6, and a stored index selects the item of that order.
QComboBox* NewList(int first, int count) {
    auto* list = new QComboBox;
    for (int i = 0; i < count; ++i) list->addItem(WindowStr(first + i));
    return list;
}

} // namespace

// Each line edit gets its exit handler as a lambda from NewExitEdit, and the three lists are
// filled here, so FormCreate can set their indexes.
TtbDxfRead::TtbDxfRead()
    : PForm(PFormStyle::MdiChild, &tbDxfRead), LbName(new QLabel),
      BtnApri(new QPushButton(WindowStr(26521))), GroupBox1(new QGroupBox(WindowStr(26522))),
      RadioSelU(new QRadioButton(WindowStr(26523))), CmbSelU(NewList(kUnits, 7)),
      RadioRapU(new QRadioButton(WindowStr(26524))),
      EditRapU(NewExitEdit(this, [this] { EditRapUExit(); })),
      BtnApplica(new QPushButton(WindowStr(kShow))), GroupBox2(new QGroupBox(WindowStr(26525))),
      CmbPos(NewList(kQuadrants, 6)), EditX(NewExitEdit(this, [this] { EditXExit(); })),
      EditY(NewExitEdit(this, [this] { EditYExit(); })), CmbDxfColor(NewList(kColours, 16)) {
    tag = 0;
    setWindowTitle(WindowStr(26520));
    SetGuideTopic(this, GuideTopic::Plan);

    auto* scaling = new QGridLayout(GroupBox1);
    scaling->addWidget(RadioSelU, 0, 0);
    scaling->addWidget(CmbSelU, 0, 1);
    scaling->addWidget(RadioRapU, 1, 0);
    scaling->addWidget(EditRapU, 1, 1);
    auto* place = new QGridLayout(GroupBox2);
    place->addWidget(new QLabel(WindowStr(26526)), 0, 0);
    place->addWidget(CmbPos, 0, 1);
    place->addWidget(new QLabel(WindowStr(26527)), 1, 0);
    place->addWidget(EditX, 1, 1);
    place->addWidget(new QLabel(WindowStr(26528)), 2, 0);
    place->addWidget(EditY, 2, 1);
    auto* file = new QHBoxLayout;
    file->addWidget(LbName, 1);
    file->addWidget(BtnApri);
    auto* colour = new QHBoxLayout;
    colour->addWidget(new QLabel(WindowStr(26529)));
    colour->addWidget(CmbDxfColor, 1);
    colour->addWidget(BtnApplica);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(colour);
    // A dialog border: the window keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetCloseOnlyFrame();

    connect(RadioSelU, &QRadioButton::clicked, this, [this] { RadioClick(); });
    connect(RadioRapU, &QRadioButton::clicked, this, [this] { RadioClick(); });
    connect(CmbSelU, &QComboBox::activated, this, [this] { CmbSelUChange(); });
    connect(CmbPos, &QComboBox::activated, this, [this] { CmbPosChange(); });
    connect(CmbDxfColor, &QComboBox::activated, this, [this] { CmbDxfColorChange(); });
    connect(BtnApri, &QPushButton::clicked, this, [this] { BtnApriClick(); });
    connect(BtnApplica, &QPushButton::clicked, this, [this] { BtnApplicaClick(); });
    // Leaving the window takes what the controls hold into the settings, so a length typed but not
    // confirmed is kept.
    WatchActivation(this, [this](bool active) {
        if (!active) FormDeactivate();
    });
    // FormCreate runs after every connection is made, yet its setChecked and setCurrentIndex calls
    // fire no handler, since clicked and activated come only from the user; loading therefore
    // writes nothing back. FitToContents comes last so the size covers the loaded texts.
    FormCreate();
    FitToContents(this);
}

void TtbDxfRead::FormCreate() {
    const DxfBackgroundSettings& s = dxfBackgroundSettings;
    // unitMode 1 checks the list radio; any other value checks the ratio radio.
    LbName->setText(FromCp1252(LoadStr(kOpenFile) + dxfFileName));
    (s.unitMode == 1 ? RadioSelU : RadioRapU)->setChecked(true);
    CmbSelU->setCurrentIndex(s.unitIndex);
    CmbPos->setCurrentIndex(s.quadrant);
    CmbDxfColor->setCurrentIndex(s.colour);
    ShowLengths();
    RadioClick();
    EditRapU->setEnabled(s.unitMode == 0);
    ShowButton();
}

// The settings keep lengths in thousandths: a scale of 2540 reaches DxfUnitText as 2.54, and an
// offsetX of 1500 reaches DxfMetresText as 1.5. setText also clears each edit's modified flag, so
// Controls afterwards takes only text typed since.
void TtbDxfRead::ShowLengths() {
    const DxfBackgroundSettings& s = dxfBackgroundSettings;
    EditRapU->setText(ShownNumbers(DxfUnitText(s.scale * 0.001)));
    EditX->setText(ShownNumbers(DxfMetresText(s.offsetX * 0.001)));
    EditY->setText(ShownNumbers(DxfMetresText(s.offsetY * 0.001)));
}

// The button acts only while a drawing is loaded, and its caption offers the opposite of the
// current state: kHide while shown, kShow while hidden.
void TtbDxfRead::ShowButton() {
    BtnApplica->setEnabled(dxfBackground != nullptr);
    BtnApplica->setText(WindowStr(DxfBackgroundShown() ? kHide : kShow));
}

// The unit list is enabled only while its radio is checked, the ratio edit otherwise.
void TtbDxfRead::RadioClick() {
    const bool fromList = RadioSelU->isChecked();
    CmbSelU->setEnabled(fromList);
    EditRapU->setEnabled(!fromList);
}

// Edits not modified since the last ShowLengths leave their text field as DxfControls
// default-constructs it.
DxfControls TtbDxfRead::Controls() const {
    DxfControls c;
    c.unitFromList = RadioSelU->isChecked();
    c.unitIndex = CmbSelU->currentIndex();
    // Only what was typed: a length shown rounded is not stored back rounded.
    if (EditRapU->isModified()) c.unitText = EditText(EditRapU);
    c.quadrant = CmbPos->currentIndex();
    if (EditX->isModified()) c.xText = EditText(EditX);
    if (EditY->isModified()) c.yText = EditText(EditY);
    c.colour = CmbDxfColor->currentIndex();
    return c;
}

// ShowLengths afterwards replaces the typed text with the stored value and clears the modified
// flags, so the next snapshot does not take the same text again.
void TtbDxfRead::FormDeactivate() {
    TakeDxfControls(Controls());
    ShowLengths();
}

// Picking a unit stores both its index and the scale DxfUnitScale gives for it, so the ratio edit
// then shows that scale; the drawing is then placed again at that scale.
void TtbDxfRead::CmbSelUChange() {
    dxfBackgroundSettings.unitIndex = CmbSelU->currentIndex();
    dxfBackgroundSettings.scale = DxfUnitScale(CmbSelU->currentIndex());
    ShowLengths();
    ReplaceDxfBackground();
}

void TtbDxfRead::LengthExit(QLineEdit* edit, int which) {
    if (edit->isModified()) TakeDxfLength(which, EditText(edit));
    ShowLengths();
    ReplaceDxfBackground();
}

void TtbDxfRead::EditRapUExit() { LengthExit(EditRapU, 0); }

// Only the quadrant changes, so no length needs redisplay.
void TtbDxfRead::CmbPosChange() {
    dxfBackgroundSettings.quadrant = CmbPos->currentIndex();
    ReplaceDxfBackground();
}

void TtbDxfRead::EditXExit() { LengthExit(EditX, 1); }

void TtbDxfRead::EditYExit() { LengthExit(EditY, 2); }

// A colour needs no new placement: only a drawing that is loaded and shown asks frmDisPia to
// refresh, by a posted request.
void TtbDxfRead::CmbDxfColorChange() {
    dxfBackgroundSettings.colour = CmbDxfColor->currentIndex();
    if (dxfBackground && DxfBackgroundShown()) PostFormRequest(frmDisPia, rqRefresh);
}

// A cancelled dialog changes nothing. Controls() is taken after the dialog closes and goes with
// the file name, so the drawing opens with the current unit, place and colour; the label then
// shows dxfFileName as it stands after the call.
void TtbDxfRead::BtnApriClick() {
    PFileDialog dialog;
    dialog.title = LoadStr(26521);
    dialog.filters = {{LoadStr(kFilter), "*.dxf"}};
    // A literal assigned to the string trips g++ 12's -Wrestrict at -O2 (a false alarm); a string
    // moved in does not.
    dialog.initialDir = std::string(".");
    if (!RunFileDialog(dialog)) return;
    OpenDxfBackground(dialog.fileName, Controls());
    LbName->setText(FromCp1252(LoadStr(kOpenFile) + dxfFileName));
    ShowLengths();
    ShowButton();
}

// The current controls are passed first, so typed lengths apply to the drawing being shown; the
// lengths and the button caption then follow the new state.
void TtbDxfRead::BtnApplicaClick() {
    ToggleDxfBackground(Controls());
    ShowLengths();
    ShowButton();
}

// tbDxfRead, the pointer given to PForm in the constructor, decides between raising the open
// window and building a new one.
void ShowDxfBackgroundWindow() {
    if (tbDxfRead) BringToFront(tbDxfRead);
    else (new TtbDxfRead)->ShowForm();
}
