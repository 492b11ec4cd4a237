/*
 * Implements three tool windows over global option tables: TtbOpDati for the table unit system and
 * grid font height, TtbOpDis for the drawing options of the kind held in its kind field, and
 * TtbOp3d for three 3D view sliders. Each control commits its value at once through a Commit, Set,
 * Step or Move function, and the window then rereads the stored value, so the controls show what
 * was kept rather than what was typed. Refreshes travel as posted requests handled in OnRequest,
 * and each Show function raises the open window when its global pointer is set or builds a new
 * one.
 */
#include "shell/FtbOpzioni.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "drawings/Udrawings.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "platform/Pdialogs.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"
#include "shell/Uoptwin.h"

namespace {

// String id of the caption of the integer error box.
constexpr int kConversionCaption = 26477;

} // namespace

// The two system radios join m_system with ids 0 and 1, the values Selection returns and
// unitSystem maps to: 0 for 0, 1 for any other value.
TtbOpDati::TtbOpDati()
    : PForm(PFormStyle::ToolWindow, &tbOpDati), RgrSistema(new QGroupBox(WindowStr(26461))),
      LbDimFo(new QLabel(WindowStr(26465))),
      EditDimFo(NewExitEdit(this, [this] { EditDimFoExit(); })),
      UpDownDimFoUp(new QToolButton), UpDownDimFoDown(new QToolButton),
      BtnDefault(new QPushButton(WindowStr(26466))), m_system(new QButtonGroup(this)) {
    setWindowTitle(WindowStr(26460));
    SetCloseOnlyFrame();
    SetGuideTopic(this, GuideTopic::NewBuilding);

    RgrSistema->setToolTip(WindowStr(26464));
    auto* systemLayout = new QHBoxLayout(RgrSistema);
    for (int i = 0; i < 2; ++i) {
        RgrSistemaItems[static_cast<size_t>(i)] = new QRadioButton(WindowStr(26462 + i));
        m_system->addButton(RgrSistemaItems[static_cast<size_t>(i)], i);
        systemLayout->addWidget(RgrSistemaItems[static_cast<size_t>(i)]);
    }
    UpDownDimFoUp->setArrowType(Qt::UpArrow);
    UpDownDimFoDown->setArrowType(Qt::DownArrow);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(UpDownDimFoUp);
    arrows->addWidget(UpDownDimFoDown);
    auto* font = new QHBoxLayout;
    font->addWidget(LbDimFo);
    font->addWidget(EditDimFo);
    font->addLayout(arrows);
    EditDimFo->setMaximumWidth(48);

    auto* units = new QGroupBox(WindowStr(26467));
    auto* unitLayout = new QGridLayout(units);
    // Addresses of the eight unit label members, so the loop can create them; row i has caption id
    // 26468+i, and the same order must hold for TableUnitLabels in LoadControls.
    std::array<QLabel**, 8> unitLabels = {&uL1, &uL2, &uF, &uM, &uFl, &uFs, &uFv, &uT};
    for (int i = 0; i < 8; ++i) {
        *unitLabels[static_cast<size_t>(i)] = new QLabel;
        unitLayout->addWidget(new QLabel(WindowStr(26468 + i)), i, 0);
        unitLayout->addWidget(*unitLabels[static_cast<size_t>(i)], i, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RgrSistema);
    layout->addLayout(font);
    layout->addWidget(BtnDefault);
    layout->addWidget(units);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A selection changed by code runs the handler as a click does.
    connect(m_system, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) RgrSistemaClick();
    });
    connect(UpDownDimFoUp, &QToolButton::clicked, this, [this] { UpDownDimFoClick(+1); });
    connect(UpDownDimFoDown, &QToolButton::clicked, this, [this] { UpDownDimFoClick(-1); });
    connect(BtnDefault, &QPushButton::clicked, this, [this] { BtnDefaultClick(); });

    // FormCreate.
    RgrSistemaItems[unitSystem != 0 ? 1 : 0]->setChecked(true);
    // Checking the radio above already ran RgrSistemaClick through idToggled, which passes the
    // same choice to SetUnitSystemChoice and loads the controls; the refresh is only posted here.
    PostFormRequest(this, rqRefresh);
    WatchActivation(this, [this](bool active) {
        // A pending refresh, read from tag by FormRequestCode, is served once the window becomes
        // active.
        if (active && FormRequestCode(tag) == rqRefresh) ServiceRequest();
        // The height typed and not yet confirmed is kept when the window is left or closed.
        if (!active && EditDimFo->isModified()) EditDimFoExit();
    });
}

// rqRefresh reloads the controls; any other request goes to PForm.
void TtbOpDati::OnRequest(int request) {
    if (request == rqRefresh) LoadControls();
    else PForm::OnRequest(request);
}

// 0 or 1, or -1 while no radio is checked.
int TtbOpDati::Selection() const { return m_system->checkedId(); }

// The radio is switched only when it disagrees with unitSystem. The switch runs RgrSistemaClick,
// which calls LoadControls again; that second pass finds them equal, so the recursion stops after
// one level.
void TtbOpDati::LoadControls() {
    const auto labels = TableUnitLabels();
    const std::array<QLabel*, 8> shown = {uL1, uL2, uF, uM, uFl, uFs, uFv, uT};
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->setText(FromCp1252(labels[i]));
    ShowFontHeight();
    const int wanted = unitSystem != 0 ? 1 : 0;
    if (Selection() != wanted) RgrSistemaItems[static_cast<size_t>(wanted)]->setChecked(true);
}

// The stored height, never the typed text.
void TtbOpDati::ShowFontHeight() {
    EditDimFo->setText(QString::number(tableOptions.gridFontHeight));
}

// The labels are read again after the change, since TableUnitLabels is asked anew.
void TtbOpDati::RgrSistemaClick() {
    SetUnitSystemChoice(Selection());
    LoadControls();
}

// Called after a failed commit or step and before ShowFontHeight overwrites the text, so the
// message can quote the bad text.
void TtbOpDati::ConversionError() {
    MessageOk(LoadStr(kConversionCaption), NotAnIntegerText(EditText(EditDimFo)),
              Host::Icon::Error);
}

void TtbOpDati::EditDimFoExit() {
    // The error box takes the focus from the edit: that exit is not taken again.
    if (m_inExit) return;
    m_inExit = true;
    // A failed commit leaves the stored height as it was. Either way, ShowFontHeight replaces the
    // edit's text and clears its modified flag, so the deactivation hook does not commit the same
    // text again.
    if (!CommitGridFontText(EditText(EditDimFo))) ConversionError();
    ShowFontHeight();
    m_inExit = false;
}

// step is +1 or -1 from the arrow buttons. StepGridFont starts from the text in the edit rather
// than the stored height, so a value typed but not confirmed is the one stepped, and text that is
// not an integer shows the error.
void TtbOpDati::UpDownDimFoClick(int step) {
    if (!StepGridFont(EditText(EditDimFo), step)) ConversionError();
    ShowFontHeight();
}

// LoadControls afterwards rechecks the radio only if unitSystem changed.
void TtbOpDati::BtnDefaultClick() {
    DefaultTableOptions();
    LoadControls();
}

// The edits are created in a loop so each exit handler carries its index, which EditExit casts to
// DrawOptEdit; the named members are aliases into m_edits in that order.
TtbOpDis::TtbOpDis(int kind)
    : PForm(PFormStyle::MdiChild, &tbOpDis), kind(kind), BoxFoT(new QCheckBox(WindowStr(26481))),
      BoxFo0(new QCheckBox), BoxFo1(new QCheckBox), BoxFo2(new QCheckBox),
      BoxGr(new QCheckBox(WindowStr(26484))), BoxSn(new QCheckBox(WindowStr(26486))),
      BoxFill(new QCheckBox(WindowStr(26495))), CmbFont(new QComboBox), CmbDisponi(new QComboBox),
      CmbDettaglio(new QComboBox), BtnDefault(new QPushButton(WindowStr(26497))) {
    SetCloseOnlyFrame();
    SetGuideTopic(this, GuideTopic::Drawings);
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i] = NewExitEdit(this, [this, i] { EditExit(static_cast<int>(i)); });
    EditFoT = m_edits[0];
    EditFo0 = m_edits[1];
    EditFo1 = m_edits[2];
    EditFo2 = m_edits[3];
    EditGr = m_edits[4];
    EditSn = m_edits[5];
    for (QCheckBox*& box : BoxEle) box = new QCheckBox;
    // m_boxes lists the fifteen check boxes in the index order CommitDrawOptBox and
    // DrawOptBoxChecked use; the last slot is nullptr, which the connect and load loops skip by
    // stopping one short of size().
    m_boxes = {BoxFoT,    BoxFo0,    BoxFo1,    BoxFo2,    BoxGr,     BoxSn,
               BoxEle[0], BoxEle[1], BoxEle[2], BoxEle[3], BoxEle[4], BoxEle[5],
               BoxEle[6], BoxEle[7], BoxFill,   nullptr};
    // The list follows fontFaceNames, so a stored fontIndex is an index into it.
    for (const char* face : fontFaceNames) CmbFont->addItem(QString::fromLatin1(face));
    CmbDisponi->addItems({WindowStr(26498), WindowStr(26499)});
    CmbDettaglio->addItem(WindowStr(26500));
    EditGr->setToolTip(WindowStr(26485));
    EditSn->setToolTip(WindowStr(26487));
    CmbDisponi->setToolTip(WindowStr(26491));
    CmbDettaglio->setToolTip(WindowStr(26493));
    BoxFill->setToolTip(WindowStr(26496));

    auto* texts = new QGroupBox(WindowStr(26480));
    auto* textLayout = new QGridLayout(texts);
    // The first four rows pair box i with edit i, so the title row is index 0 and the three
    // kind-specific texts are 1 to 3.
    for (int i = 0; i < 4; ++i) {
        textLayout->addWidget(m_boxes[static_cast<size_t>(i)], i, 0);
        textLayout->addWidget(m_edits[static_cast<size_t>(i)], i, 1);
    }
    textLayout->addWidget(new QLabel(WindowStr(26482)), 4, 0);
    textLayout->addWidget(CmbFont, 4, 1);
    auto* input = new QGroupBox(WindowStr(26483));
    auto* inputLayout = new QGridLayout(input);
    inputLayout->addWidget(BoxGr, 0, 0);
    inputLayout->addWidget(EditGr, 0, 1);
    inputLayout->addWidget(BoxSn, 1, 0);
    inputLayout->addWidget(EditSn, 1, 1);
    auto* elements = new QGroupBox(WindowStr(26488));
    auto* elementLayout = new QVBoxLayout(elements);
    for (QCheckBox* box : BoxEle) elementLayout->addWidget(box);
    auto* sheet = new QGroupBox(WindowStr(26489));
    auto* sheetLayout = new QGridLayout(sheet);
    sheetLayout->addWidget(new QLabel(WindowStr(26490)), 0, 0);
    sheetLayout->addWidget(CmbDisponi, 0, 1);
    sheetLayout->addWidget(new QLabel(WindowStr(26492)), 1, 0);
    sheetLayout->addWidget(CmbDettaglio, 1, 1);
    auto* preferences = new QGroupBox(WindowStr(26494));
    auto* preferenceLayout = new QVBoxLayout(preferences);
    preferenceLayout->addWidget(BoxFill);
    auto* left = new QVBoxLayout;
    left->addWidget(texts);
    left->addWidget(input);
    left->addWidget(sheet);
    auto* right = new QVBoxLayout;
    right->addWidget(elements);
    right->addWidget(preferences);
    right->addStretch();
    right->addWidget(BtnDefault);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each box commits its own index and state. The kind is read through this->kind at click time,
    // so a window switched to another kind by SetDrawOptionsKind commits to the new kind.
    for (size_t i = 0; i + 1 < m_boxes.size(); ++i) {
        connect(m_boxes[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            CommitDrawOptBox(this->kind, static_cast<int>(i), checked);
        });
    }
    connect(CmbFont, &QComboBox::activated, this,
            [this](int index) { CommitDrawOptFont(this->kind, index); });
    connect(CmbDettaglio, &QComboBox::activated, this,
            [this](int index) { CommitDrawOptDetail(this->kind, index); });
    connect(CmbDisponi, &QComboBox::activated, this,
            [this](int index) { CommitDrawOptArrangement(this->kind, index); });
    connect(BtnDefault, &QPushButton::clicked, this, [this] { BtnDefaultClick(); });
    // Leaving the window commits every edit whose text differs from the stored one.
    WatchActivation(this, [this](bool active) {
        if (!active) FormDeactivate();
    });
    LoadControls();
    PostFormRequest(this, rqNone);
}

void TtbOpDis::OnRequest(int request) {
    if (request == rqRefresh) LoadControls();
    else PForm::OnRequest(request);
}

// Reloads the title, edits and boxes for kind; the combos are set only when IsDrawOptKind accepts
// the kind, so a kind out of range never indexes drawOptTable.
void TtbOpDis::LoadControls() {
    setWindowTitle(FromCp1252(DrawOptCaption(kind)));
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(FromCp1252(DrawOptEditText(kind, static_cast<DrawOptEdit>(i))));
    for (size_t i = 0; i + 1 < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(DrawOptBoxChecked(kind, static_cast<int>(i)));
    if (IsDrawOptKind(kind)) {
        const DrawOptRec& r = drawOptTable[static_cast<size_t>(kind)];
        CmbFont->setCurrentIndex(r.fontIndex);
        CmbDettaglio->setCurrentIndex(r.detail);
        CmbDisponi->setCurrentIndex(r.arrangement);
    }
    // An empty caption hides both its box and its edit, m_edits[i + 1] since edit 0 is the title
    // text; captions {"A", "", ""} leave one text row shown.
    const auto texts = DrawOptTextCaptions(kind);
    const std::array<QCheckBox*, 3> textBoxes = {BoxFo0, BoxFo1, BoxFo2};
    for (size_t i = 0; i < texts.size(); ++i) {
        textBoxes[i]->setText(FromCp1252(texts[i]));
        textBoxes[i]->setVisible(!texts[i].empty());
        m_edits[i + 1]->setVisible(!texts[i].empty());
    }
    // Element boxes likewise hide when their caption is empty, and FitToContents then sizes the
    // window to the rows left.
    const auto elements = DrawOptElementCaptions(kind);
    for (size_t i = 0; i < elements.size(); ++i) {
        BoxEle[i]->setText(FromCp1252(elements[i]));
        BoxEle[i]->setVisible(!elements[i].empty());
    }
    FitToContents(this);
}

// Commits one edit and rewrites it with the stored text, so the box shows whatever the store kept
// rather than what was typed.
void TtbOpDis::EditExit(int edit) {
    QLineEdit* e = m_edits[static_cast<size_t>(edit)];
    const auto which = static_cast<DrawOptEdit>(edit);
    // A box showing what is stored has nothing to commit, nor to tell.
    if (EditText(e) == DrawOptEditText(kind, which)) return;
    CommitDrawOptEdit(kind, which, EditText(e));
    e->setText(FromCp1252(DrawOptEditText(kind, which)));
}

// Does nothing once tbOpDis is cleared. The TypedValueRound object is held for the whole loop, so
// every edit commits within its scope.
void TtbOpDis::FormDeactivate() {
    if (!tbOpDis) return;
    const TypedValueRound round;
    for (size_t i = 0; i < m_edits.size(); ++i) EditExit(static_cast<int>(i));
}

// Only this kind returns to its defaults.
void TtbOpDis::BtnDefaultClick() {
    DefaultDrawOptions(kind);
    LoadControls();
    PostFormRequest(this, rqNone);
}

TtbOp3d::TtbOp3d()
    : PForm(PFormStyle::MdiChild, &tbOp3d), ValoreAmb(new QLabel), ValoreBri(new QLabel),
      ValoreNeb(new QLabel), TrackAmb(new QSlider(Qt::Horizontal)),
      TrackBri(new QSlider(Qt::Horizontal)), TrackNeb(new QSlider(Qt::Horizontal)),
      BtnDefault(new QPushButton(WindowStr(26515))) {
    setWindowTitle(WindowStr(26510));
    SetCloseOnlyFrame();
    SetGuideTopic(this, GuideTopic::Solid);
    // Ambient and fog move over 0..100, floors over 50..100, one unit per key or page step.
    TrackAmb->setRange(0, 100);
    TrackBri->setRange(50, 100);
    TrackNeb->setRange(0, 100);
    auto* effects = new QGroupBox(WindowStr(26511));
    auto* grid = new QGridLayout(effects);
    const std::array<QLabel*, 3> values = {ValoreAmb, ValoreBri, ValoreNeb};
    const std::array<QSlider*, 3> tracks = {TrackAmb, TrackBri, TrackNeb};
    for (int i = 0; i < 3; ++i) {
        QSlider* track = tracks[static_cast<size_t>(i)];
        track->setSingleStep(1);
        track->setPageStep(1);
        track->setTickPosition(QSlider::NoTicks);
        grid->addWidget(new QLabel(WindowStr(26512 + i)), i, 0);
        grid->addWidget(values[static_cast<size_t>(i)], i, 1);
        grid->addWidget(track, i, 2);
        // A position set by code runs the handler as a move by the user does.
        connect(track, &QSlider::valueChanged, this, [this, track] { TrackBarChange(track); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(effects);
    layout->addWidget(BtnDefault, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(BtnDefault, &QPushButton::clicked, this, [this] { BtnDefaultClick(); });
    WatchActivation(this, [this](bool active) {
        if (active) FormActivate();
    });
    // Setting the slider positions fires valueChanged and so TrackBarChange for any position that
    // moves.
    FormActivate();
    FitToContents(this);
}

// Labels show View3dShownValue and sliders View3dTrackValue. setValue to the current position
// emits nothing, while a new one runs TrackBarChange.
void TtbOp3d::FormActivate() {
    ValoreAmb->setText(QString::number(View3dShownValue(View3dTrack::Ambient)));
    ValoreBri->setText(QString::number(View3dShownValue(View3dTrack::Floors)));
    ValoreNeb->setText(QString::number(View3dShownValue(View3dTrack::Fog)));
    TrackAmb->setValue(View3dTrackValue(View3dTrack::Ambient));
    TrackBri->setValue(View3dTrackValue(View3dTrack::Floors));
    TrackNeb->setValue(View3dTrackValue(View3dTrack::Fog));
}

// The slider is found by pointer, and any slider other than ambient or floors is taken as fog. A
// false return from MoveView3dTrack leaves the label as it was.
void TtbOp3d::TrackBarChange(QSlider* track) {
    const View3dTrack which = track == TrackAmb   ? View3dTrack::Ambient
                              : track == TrackBri ? View3dTrack::Floors
                                                  : View3dTrack::Fog;
    if (!MoveView3dTrack(which, track->value())) return;
    QLabel* shown = track == TrackAmb ? ValoreAmb : track == TrackBri ? ValoreBri : ValoreNeb;
    shown->setText(QString::number(View3dShownValue(which)));
}

void TtbOp3d::BtnDefaultClick() {
    DefaultView3dOptions();
    FormActivate();
}

void ShowTableOptions() {
    if (tbOpDati) BringToFront(tbOpDati);
    else (new TtbOpDati)->ShowForm();
}

// With no window open, a kind IsDrawOptKind rejects opens nothing; with one open,
// SetDrawOptionsKind may close it instead.
void ShowDrawOptions(int kind) {
    if (tbOpDis) {
        SetDrawOptionsKind(kind);
        BringToFront(tbOpDis);
    } else if (IsDrawOptKind(kind)) {
        (new TtbOpDis(kind))->ShowForm();
    }
}

// dynamic_cast yields null when tbOpDis is null or not a TtbOpDis. A new kind posts rqRefresh,
// whose OnRequest reloads the controls for it.
void SetDrawOptionsKind(int kind) {
    auto* window = dynamic_cast<TtbOpDis*>(tbOpDis);
    if (!window) return;
    if (!IsDrawOptKind(kind)) {
        CloseForm(tbOpDis);
        return;
    }
    window->kind = kind;
    PostFormRequest(tbOpDis, rqRefresh);
}

void ShowView3dOptions() {
    if (tbOp3d) BringToFront(tbOp3d);
    else (new TtbOp3d)->ShowForm();
}
