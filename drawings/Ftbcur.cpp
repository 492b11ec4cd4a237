/*
 * Floating property panels for the plan window's editing targets: node, panel, floor, opening and
 * tie, each showing the fields of a shared template record that inserts and modifications apply.
 * TtbCur builds the common frame, with a mode button above a grid, and keeps a list of number
 * boxes, each bound by callbacks to one template field for its limits, shown value, storing and
 * whether it takes typing. Finishing an edit, an arrow or an Up or Down key stores the typed value
 * back into the template. Each derived panel adds its lists and checkboxes; the checkboxes choose
 * which fields an Apply call copies onto an element. Activation reloads the controls and sets the
 * plan window's target kind and edit mode, and closing saves the panel's position and hands the
 * plan window back.
 */
#include "drawings/Ftbcur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uelimits.h"
#include "model/Uepan.h"
#include "model/Uninout.h"
#include "platform/Papp.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"

// One panel of each kind; each constructor's Register call sets its pointer, which ShowPanel
// relies on right after creating it.
TtbCurNod* tbCurNod;
TtbCurPan* tbCurPan;
TtbCurSol* tbCurSol;
TtbCurApn* tbCurApn;
TtbCurTir* tbCurTir;

namespace {

constexpr StoreCode kMetres = 16, kCentimetres = 17, kLineLoad = 20, kAreaLoad = 21;

int Level() {
    // Out of range levels are pulled in: -1 reads as level 0, 14 as level 11.
    return std::clamp(currentLiv, 0, 11);
}

// A list of count window strings with consecutive ids, starting at first.
QComboBox* NewList(int first, int count) {
    auto* list = new QComboBox;
    for (int i = 0; i < count; ++i)
        list->addItem(WindowStr(first + i));
    return list;
}

QComboBox* NewList(std::initializer_list<int> ids) {
    auto* list = new QComboBox;
    for (int id : ids)
        list->addItem(WindowStr(id));
    return list;
}

template <size_t N> QString NameText(const std::array<char, N>& name) {
    // The name ends at its first zero byte, or takes all N characters when it has none.
    return FromCp1252(std::string(name.data(), strnlen(name.data(), N)));
}

// Refills a list with the names of a catalogue and selects index.
template <class Table> void FillNames(QComboBox* list, const Table& table, int index) {
    // Blocking keeps the clear and refill from firing currentIndexChanged, which for some lists
    // writes the template at once.
    const QSignalBlocker block(list);
    list->clear();
    for (int i = 0; i < table.count(); ++i)
        if (const auto* r = table.at(i)) list->addItem(NameText(r->name));
    list->setCurrentIndex(index);
}

void SetIndex(QComboBox* list, int index) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
}

int16_t Index(const QComboBox* list) {
    // No selection (-1) reads as 0.
    return static_cast<int16_t>(std::max(0, list->currentIndex()));
}

// Names and units of the boxes in the notes on a typed value.
enum : int {
    // Names run in blocks of consecutive ids, so a box looped over by index takes its base id plus
    // the index: sNodX + 1 names the Y box.
    sNodX = 61270, sPanOffset = 61272, sPanThick, sPanLayerLeft, sPanLayerRight, sPanLoad,
    sPanPreH, sPanPreV, sSolAngle, sSolPerm, sSolVar, sAprX, sAprY, sTirDiameter, sTirXi,
    sTirXj, sTirWidth, sTirHeight,
    sDegrees = 61293, sMillimetres = 61295
};

// A field of a box: its name, limits in the box's units, the decimals it shows and its unit.
TypedField Field(int name, double min, double max, int decimals, const std::string& unit) {
    // The fourth member marks a whole number: false here, true in WholeField, which also shows no
    // decimals.
    return {LoadStr(name), min, max, false, decimals, unit};
}
TypedField WholeField(int name, double min, double max, const std::string& unit) {
    return {LoadStr(name), min, max, true, 0, unit};
}
const std::string& Centimetres() { return UnitLabel(ucCentimetre); }

// The stored value of a number in the box's units, by its StoreCode.
int32_t Stored(double v, StoreCode code) {
    // out starts at 0, which is what is returned if StoreCoded leaves it untouched.
    int32_t out = 0;
    StoreCoded(v, code, out);
    return out;
}
int16_t StoredShort(double v, StoreCode code) {
    // Clamped to the int16 range before narrowing, so a stored 40000 becomes 32767 instead of
    // wrapping.
    return static_cast<int16_t>(std::clamp<int32_t>(Stored(v, code), INT16_MIN, INT16_MAX));
}

QCheckBox* NewBox(const QString& text = {}) {
    return new QCheckBox(text);
}

QToolButton* NewArrow(Qt::ArrowType a) {
    auto* b = new QToolButton;
    b->setArrowType(a);
    // Held down, the arrow keeps stepping.
    b->setAutoRepeat(true);
    return b;
}

// Hands the Up and Down keys pressed in a box to a step of its value.
class StepKeys : public QObject {
public:
    StepKeys(QObject* parent, std::function<void(int)> step)
        : QObject(parent), m_step(std::move(step)) {}

protected:
    // Up and Down are consumed, so the edit never sees them; every other event passes on
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                m_step(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_step;
};

// A group box holding the widgets in one row.
QGroupBox* Group(int caption, std::initializer_list<QWidget*> widgets) {
    auto* g = new QGroupBox(WindowStr(caption));
    auto* row = new QHBoxLayout(g);
    for (QWidget* w : widgets)
        row->addWidget(w);
    return g;
}

} // namespace

// ---- common life cycle

void TtbCur::Build() {
    tag = 0;
    setWindowTitle(WindowStr(m_c.form));
    SetGuideTopic(this, GuideTopic::Plan);
    // The mode button switches between insert and modify through BtnModoClick.
    BtnModo = new QPushButton;
    BtnModo->setFixedWidth(28);
    QObject::connect(BtnModo, &QPushButton::clicked, this, [this] { BtnModoClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BtnModo, 0, Qt::AlignRight);
    m_grid = new QGridLayout;
    layout->addLayout(m_grid);
    // The panel takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Each activation reloads the panel from its template.
    WatchActivation(this, [this](bool active) {
        if (active)
            FormActivate();
        else
            FormDeactivate();
    });
}

void TtbCur::Finish() {
    // The apply checkboxes start at the current mode's defaults; a saved position with either
    // coordinate nonzero wins over placing the panel beside the drawing, so a saved (0, 0) is
    // never reused.
    ResetApplyBoxes();
    if (panelWindowLeft || panelWindowTop) move(panelWindowLeft, panelWindowTop);
    else PlaceBesideDrawing();
}

void TtbCur::AddNumberBox(QLineEdit* edit, std::function<TypedField()> field,
                          std::function<double()> value, std::function<void(double)> store,
                          std::function<bool()> editable) {
    // The last shown text starts empty and is set by ShowBox; BoxOf finds boxes by their edit, so
    // each edit should be added once.
    m_boxes.push_back({edit, std::move(field), std::move(value), std::move(store),
                       std::move(editable), {}});
    // Finishing an edit (Enter or the focus leaving) stores that box.
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit] { StoreNumberBox(edit); });
}

void TtbCur::AddAreaLoadBox(QLineEdit* edit, int nameId, int32_t& field,
                            std::function<double()> limit) {
    AddNumberBox(
        edit,
        [nameId, limit] {
            // The limit is read whenever the field is asked for and spans -limit to +limit.
            return Field(nameId, -limit(), limit(), AreaLoadDecimals(), AreaLoadUnitLabel());
        },
        [&field] { return StoredToUserAreaLoad(field); },
        [&field](double v) { field = Stored(v, kAreaLoad); });
}

// Linear search; null for an edit never added.
TtbCur::NumberBox* TtbCur::BoxOf(const QLineEdit* edit) {
    for (NumberBox& b : m_boxes)
        if (b.edit == edit) return &b;
    return nullptr;
}

void TtbCur::ShowBox(NumberBox& b) {
    const TypedField f = b.field();
    // The shown text is kept so that a later store can tell whether the user changed it.
    b.shown = ShownNumbers(FormatFixed(b.value(), f.whole ? 0 : f.decimals));
    b.edit->setText(b.shown);
    // A box the template keeps by a rule of its own takes no typing, as its table's cell.
    b.edit->setReadOnly(b.editable && !b.editable());
}

void TtbCur::ShowNumberBox(QLineEdit* edit) {
    if (NumberBox* b = BoxOf(edit)) ShowBox(*b);
}

void TtbCur::ShowNumberBoxes() {
    for (NumberBox& b : m_boxes) ShowBox(b);
}

void TtbCur::StoreNumberBox(QLineEdit* edit) {
    NumberBox* b = BoxOf(edit);
    if (!b) return;
    // A box still showing what the template keeps has nothing to store: a value shown rounded
    // is never stored back rounded.
    if (b->edit->text() != b->shown && (!b->editable || b->editable())) {
        double v = 0;
        std::string note;
        // A refused reading leaves the template as it was; any other outcome stores v.
        if (ReadTypedField(b->field(), EditText(b->edit), LocaleDecimalSeparator(), v, note) !=
            TypedRead::Refused)
            b->store(v);
        // The box's position in m_boxes numbers its note, so boxes keep the order in which they
        // were added; the note is set even when empty.
        SetTypedValueNote(m_c.target, static_cast<int>(b - m_boxes.data()), note);
    }
    // Shown again in every case, so a refused entry gives way to the value the template keeps.
    ShowBox(*b);
}

void TtbCur::StoreNumberBoxes() {
    // Unchanged boxes pass through untouched, by the test in StoreNumberBox.
    for (NumberBox& b : m_boxes) StoreNumberBox(b.edit);
}

void TtbCur::AddStepArrows(QLineEdit* edit, QToolButton* up, QToolButton* down, double step) {
    QObject::connect(up, &QToolButton::clicked, this,
                     [this, edit, step] { StepNumberBox(edit, step); });
    QObject::connect(down, &QToolButton::clicked, this,
                     [this, edit, step] { StepNumberBox(edit, -step); });
    // The filter is a child of the edit and goes away with it.
    edit->installEventFilter(
        new StepKeys(edit, [this, edit, step](int sign) { StepNumberBox(edit, sign * step); }));
}

void TtbCur::StepNumberBox(QLineEdit* edit, double by) {
    NumberBox* b = BoxOf(edit);
    // A box that takes no typing cannot be stepped either.
    if (!b || (b->editable && !b->editable())) return;
    const TypedField f = b->field();
    // A value typed and not yet stored is the one stepped from; a text that is no number gives
    // way to the value kept, as a spin box's does.
    double from = b->value();
    const std::string text = EditText(b->edit);
    if (b->edit->text() != b->shown) {
        double typed = 0;
        // With a step of 0.5: kept 20.0 and typed 21.3, Up gives 21.8; a blank box gives 0.5; a
        // typed "abc" gives 20.5.
        if (text.find_first_not_of(" \t") == std::string::npos) from = 0;
        else if (ReadTypedNumber(text, f.whole, typed)) from = typed;
    }
    b->edit->setText(ShownNumbers(FormatFixed(from + by, f.whole ? 0 : std::abs(f.decimals))));
    // The stepped text is stored like a typed one, so the field's limits and note apply to it.
    StoreNumberBox(edit);
}

void TtbCur::PlaceBesideDrawing() {
    QMdiArea* frame = MdiFrame();
    QMdiSubWindow* drawing = frame ? frame->currentSubWindow() : nullptr;
    // With no visible current drawing the panel stays where it is.
    if (!drawing || !drawing->isVisible()) return;
    adjustSize();
    // The title bar and borders that the window manager will add.
    const QSize outer = size() + QSize(8, 32);
    const QRect area = VisibleArea();
    // The drawing's rectangle in screen coordinates, the area the panel should not cover.
    const QRect taken(drawing->mapToGlobal(QPoint(0, 0)), drawing->size());
    // Without room beside the drawing, the area's top right corner hides the least of it.
    const QPoint corner(area.right() + 1 - outer.width(), area.top());
    move(FreePlace(outer, {taken}, area).value_or(corner));
}

void TtbCur::FormActivate() {
    // modo nonzero means modify, zero insert; the title and the button text follow it.
    setWindowTitle(WindowStr(modo ? m_c.modify : m_c.insert));
    BtnModo->setText(WindowStr(modo ? 23783 : 23782));
    LoadControls();
    AfterActivate();
    // The plan window, when open, takes this panel's target kind and edit mode 1, the mode in
    // which a press modifies by the panel.
    if (frmDisPia) {
        frmDisPia->SetTargetKind(m_c.target);
        frmDisPia->SetEditMode(1);
    }
}

void TtbCur::BtnModoClick() {
    modo = static_cast<int16_t>(modo ? 0 : 1);
    // The order matters where a reset reads the template, as the panel's does through fixedEdge
    // and the rib list, since the reload can change the template first.
    if (m_c.resetFirst) {
        ResetApplyBoxes();
        FormActivate();
    } else {
        FormActivate();
        ResetApplyBoxes();
    }
}

void TtbCur::OnClose() {
    // Saved so that Finish puts a reopened panel back here.
    panelWindowLeft = Frame()->x();
    panelWindowTop = Frame()->y();
    if (frmDisPia) {
        // Target kind 0 and edit mode 6 release the plan window from this panel's editing.
        frmDisPia->SetTargetKind(0);
        frmDisPia->SetEditMode(6);
    }
}

// ---- node

TtbCurNod::TtbCurNod()
    : TtbCur({23790, 23790, 23791, 1, false}), EditX(new QLineEdit), EditY(new QLineEdit),
      ChkBoxX(NewBox()), ChkBoxY(NewBox()), ChkBoxMur(NewBox(WindowStr(23796))) {
    Register(&tbCurNod, this);
    for (int i = 0; i < 2; ++i) {
        // Index 0 binds X and 1 binds Y; field refers into the global nodTemplate.
        int32_t& field = i == 0 ? nodTemplate.x : nodTemplate.y;
        AddNumberBox(
            i == 0 ? EditX : EditY,
            [i] {
                // Coordinates are limited symmetrically in the user's length unit, with two
                // decimals shown.
                const double lim = MToUserLengthM(kNodMaxCoordinate);
                return Field(sNodX + i, -lim, lim, 2, UnitLabel(ucMetre));
            },
            [&field] { return StoredToUserLengthM(field); },
            [&field](double v) { field = Stored(v, kMetres); });
    }
    auto* coords = new QGroupBox(WindowStr(23792));
    auto* g = new QGridLayout(coords);
    g->addWidget(new QLabel(WindowStr(23793)), 0, 0);
    g->addWidget(EditX, 0, 1);
    g->addWidget(ChkBoxX, 0, 2);
    g->addWidget(new QLabel(WindowStr(23794)), 1, 0);
    g->addWidget(EditY, 1, 1);
    g->addWidget(ChkBoxY, 1, 2);
    Grid()->addWidget(coords, 0, 0);
    Grid()->addWidget(Group(23795, {ChkBoxMur}), 1, 0);
    // The two locks exclude each other.
    QObject::connect(ChkBoxX, &QCheckBox::toggled, this, [this](bool on) {
        if (on) ChkBoxY->setChecked(false);
    });
    QObject::connect(ChkBoxY, &QCheckBox::toggled, this, [this](bool on) {
        if (on) ChkBoxX->setChecked(false);
    });
    // Enter moves the focus from one coordinate to the other.
    QObject::connect(EditX, &QLineEdit::returnPressed, EditY, [this] { EditY->setFocus(); });
    QObject::connect(EditY, &QLineEdit::returnPressed, EditX, [this] { EditX->setFocus(); });
    Finish();
}

void TtbCurNod::ResetApplyBoxes() {
    // Node locks and the third box start cleared in both modes.
    ChkBoxX->setChecked(false);
    ChkBoxY->setChecked(false);
    ChkBoxMur->setChecked(false);
}

void TtbCurNod::LoadControls() { ShowNumberBoxes(); }

void TtbCurNod::StoreControls() { StoreNumberBoxes(); }

void TtbCur::StoreForAChange() {
    // Any old status message is cleared before the typed values are stored.
    statusText.clear();
    StoreControls();
}

void TtbCurNod::ApplyToNod(int k) {
    // Text typed and not yet stored reaches the template first, then the checkboxes choose what
    // ApplyNodTemplate copies onto node k.
    StoreForAChange();
    ApplyNodTemplate(k, {ChkBoxX->isChecked(), ChkBoxY->isChecked(), ChkBoxMur->isChecked()});
}

// ---- panel

TtbCurPan::TtbCurPan()
    : TtbCur({23800, 23800, 23801, 2, true}), CmbTi(NewList(23811, 3)), CmbMu(new QComboBox),
      CmbFf(NewList(23815, 7)), CmbCo(new QComboBox),
      CmbFfc(NewList({23798, 23799, 23802, 23826, 23827})), CmbTrip(new QComboBox),
      CmbTiz(NewList(30560, 7)), EditDf(new QLineEdit), EditSp(new QLineEdit),
      EditSps(new QLineEdit), EditSpd(new QLineEdit), EditCp(new QLineEdit), EditPo(new QLineEdit),
      EditPv(new QLineEdit), UpDf(NewArrow(Qt::UpArrow)), DownDf(NewArrow(Qt::DownArrow)),
      UpSp(NewArrow(Qt::UpArrow)), DownSp(NewArrow(Qt::DownArrow)), ChkTi(NewBox()),
      ChkMu(NewBox()), ChkFf(NewBox()), ChkDf(NewBox()), ChkSp(NewBox()), ChkCo(NewBox()),
      ChkFfc(NewBox()), ChkTrip(NewBox()), ChkSps(NewBox()), ChkSpd(NewBox()), ChkTiz(NewBox()),
      ChkCp(NewBox()), ChkPo(NewBox()), ChkPv(NewBox()) {
    Register(&tbCurPan, this);
    PanRec& t = panTemplate;
    // cm(name, min, max) makes a field maker in centimetres with one decimal.
    auto cm = [](int name, double min, double max) {
        return [=] { return Field(name, min, max, 1, Centimetres()); };
    };
    AddNumberBox(
        EditDf, cm(sPanOffset, -MToUserLengthCm(kPanMaxOffset), MToUserLengthCm(kPanMaxOffset)),
        [&t] { return StoredToUserLengthCm(t.axisOffset); },
        [&t](double v) { t.axisOffset = StoredShort(v, kCentimetres); },
        [&t] { return t.fixedEdge == kFixedLineAssigned; });
    AddNumberBox(
        EditSp, cm(sPanThick, kPanMinThickness, kPanMaxThickness),
        [&t] { return StoredToUserLengthCm(t.coreThick); },
        [&t](double v) {
            t.coreThick = StoredShort(v, kCentimetres);
            // A new thickness recomputes the template's derived values at once.
            UpdatePanDerived(&t);
        },
        // A beam is as thick as its type.
        [&t] { return t.kind != pkBeam; });
    for (int i = 0; i < 2; ++i) {
        // Index 0 binds the left layer, 1 the right.
        int16_t& layer = i == 0 ? t.layerLeft : t.layerRight;
        AddNumberBox(
            i == 0 ? EditSps : EditSpd, cm(sPanLayerLeft + i, 0, MToUserLengthCm(kPanMaxLayer)),
            [&layer] { return StoredToUserLengthCm(layer); },
            [&layer](double v) { layer = StoredShort(v, kCentimetres); });
    }
    AddNumberBox(
        EditCp,
        [] {
            const double lim = KgfPerMToUserLineLoad(kPanMaxLineLoad);
            return Field(sPanLoad, -lim, lim, LineLoadDecimals(), LineLoadUnitLabel());
        },
        [&t] { return StoredToUserLineLoad(t.lineLoad); },
        [&t](double v) { t.lineLoad = Stored(v, kLineLoad); });
    // Both pretensions share one symmetric limit.
    const auto pretension = [] { return KgfPerCm2ToUserAreaLoad(kPanMaxPretension); };
    AddAreaLoadBox(EditPo, sPanPreH, t.pretensionH, pretension);
    AddAreaLoadBox(EditPv, sPanPreV, t.pretensionV, pretension);
    QGridLayout* g = Grid();
    g->addWidget(Group(23810, {CmbTi, ChkTi, CmbMu, ChkMu}), 0, 0, 1, 2);
    g->addWidget(Group(23814, {CmbFf, ChkFf}), 1, 0);
    g->addWidget(Group(23822, {EditDf, UpDf, DownDf, ChkDf}), 1, 1);
    g->addWidget(Group(23823, {EditSp, UpSp, DownSp, ChkSp}), 2, 0);
    g->addWidget(Group(23824, {CmbCo, ChkCo}), 2, 1);
    g->addWidget(Group(23825, {CmbFfc, ChkFfc}), 3, 0);
    g->addWidget(Group(23828, {CmbTrip, ChkTrip}), 3, 1);
    g->addWidget(Group(23829, {new QLabel(WindowStr(23799)), EditSps, ChkSps,
                               new QLabel(WindowStr(23802)), EditSpd, ChkSpd}),
                 4, 0);
    g->addWidget(Group(23830, {CmbTiz, ChkTiz}), 4, 1);
    g->addWidget(Group(23831, {EditCp, ChkCp}), 5, 0);
    g->addWidget(Group(23832, {EditPo, ChkPo, EditPv, ChkPv}), 5, 1);
    // Handlers run only outside LoadControls, so setting the indices while loading does not feed
    // back into the template.
    auto onIndex = [this](QComboBox* list, auto handler) {
        QObject::connect(list, &QComboBox::currentIndexChanged, this, [this, handler] {
            if (!m_loading) (this->*handler)();
        });
    };
    onIndex(CmbTi, &TtbCurPan::CmbTiChange);
    onIndex(CmbMu, &TtbCurPan::CmbMuChange);
    onIndex(CmbFf, &TtbCurPan::CmbFfChange);
    onIndex(CmbTrip, &TtbCurPan::CmbTripChange);
    // These lists write their template field directly, under the same loading guard.
    QObject::connect(CmbCo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) panTemplate.corType = Index(CmbCo);
    });
    QObject::connect(CmbFfc, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) panTemplate.corAlign = Index(CmbFfc);
    });
    QObject::connect(CmbTiz, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) panTemplate.injection = Index(CmbTiz);
    });
    // Clicking any of these three boxes puts ChkDf back to match the fixed edge, so it cannot be
    // toggled by hand.
    for (QCheckBox* b : {ChkDf, ChkTiz, ChkFfc})
        QObject::connect(b, &QCheckBox::clicked, this, [this] { ChkDfClick(); });
    QObject::connect(ChkTrip, &QCheckBox::clicked, this, [this] { ChkTripClick(); });
    // Half a centimetre a step, for the offset on an assigned fixed line and for the thickness
    // of any panel but a beam (as thick as its type): the boxes take no typing otherwise.
    AddStepArrows(EditDf, UpDf, DownDf, 0.5);
    AddStepArrows(EditSp, UpSp, DownSp, 0.5);
    Finish();
}

void TtbCurPan::ResetApplyBoxes() {
    // Insert mode ticks every box and modify none; ChkDf is ticked only for an assigned fixed
    // line.
    const bool on = modo == 0;
    for (QCheckBox* b : {ChkTi, ChkMu, ChkFf, ChkSp, ChkCo, ChkFfc, ChkTrip, ChkSps, ChkSpd, ChkTiz,
                         ChkCp, ChkPo, ChkPv})
        b->setChecked(on);
    ChkDf->setChecked(on && panTemplate.fixedEdge == kFixedLineAssigned);
    // The rib choice then sets the two layer boxes over the values just given.
    CmbTripChange();
}

void TtbCurPan::LoadControls() {
    // m_loading stays set for the whole reload.
    m_loading = true;
    // The template is fitted to the current level before it is shown.
    FitPanTemplateToLevel(Level());
    PanRec& t = panTemplate;
    SetIndex(CmbTi, t.kind);
    // The kind picks the catalogue that the type indexes: fndTable, trvTable, or else murTable.
    if (t.kind == pkFoundation)
        FillNames(CmbMu, fndTable, t.type);
    else if (t.kind == pkBeam)
        FillNames(CmbMu, trvTable, t.type);
    else
        FillNames(CmbMu, murTable, t.type);
    SetIndex(CmbFf, t.fixedEdge);
    FillNames(CmbCo, corTable, t.corType);
    SetIndex(CmbFfc, t.corAlign);
    FillNames(CmbTrip, ripTable, t.ripType);
    SetIndex(CmbTiz, t.injection);
    ShowNumberBoxes();
    m_loading = false;
}

void TtbCurPan::AfterActivate() {
    // The derived values follow the thicknesses the template holds.
    UpdatePanDerived(&panTemplate);
    CmbTripChange();
}

void TtbCurPan::StoreControls() { StoreNumberBoxes(); }

void TtbCurPan::ApplyToPan(int k, int level) {
    // Typed values reach the template first; each flag then chooses one field that
    // ApplyPanTemplate copies onto panel k of level.
    StoreForAChange();
    PanApplyBoxes b;
    b.ti = ChkTi->isChecked();
    b.sp = ChkSp->isChecked();
    b.ff = ChkFf->isChecked();
    b.df = ChkDf->isChecked();
    b.co = ChkCo->isChecked();
    b.ffc = ChkFfc->isChecked();
    b.cp = ChkCp->isChecked();
    b.po = ChkPo->isChecked();
    b.pv = ChkPv->isChecked();
    b.mu = ChkMu->isChecked();
    b.trip = ChkTrip->isChecked();
    b.sps = ChkSps->isChecked();
    b.spd = ChkSpd->isChecked();
    b.tiz = ChkTiz->isChecked();
    ApplyPanTemplate(k, level, b);
}

void TtbCurPan::CmbTiChange() {
    const int16_t kind = Index(CmbTi);
    // The same kind again changes nothing; a new kind restarts at type 0, since the type indexes a
    // different catalogue.
    if (kind == panTemplate.kind) return;
    panTemplate.kind = kind;
    panTemplate.type = 0;
    PanTemplateKindChosen(Level());
    UpdatePanThickness(&panTemplate);
    // The reload refills the type list for the new kind.
    FormActivate();
}

void TtbCurPan::CmbMuChange() {
    panTemplate.type = Index(CmbMu);
    UpdatePanThickness(&panTemplate);
    // The reload shows the thickness the new type gives.
    FormActivate();
}

void TtbCurPan::CmbFfChange() {
    panTemplate.fixedEdge = Index(CmbFf);
    UpdatePanDerived(&panTemplate);
    FormActivate();
    // Set after the reload, so ChkDf follows the new fixed edge.
    ChkDf->setChecked(panTemplate.fixedEdge == kFixedLineAssigned);
}

void TtbCurPan::ChkDfClick() {
    ChkDf->setChecked(panTemplate.fixedEdge == kFixedLineAssigned);
}

void TtbCurPan::UpDownDfClick(bool up) { StepNumberBox(EditDf, up ? 0.5 : -0.5); }

void TtbCurPan::UpDownSpClick(bool up) { StepNumberBox(EditSp, up ? 0.5 : -0.5); }

void TtbCurPan::CmbTripChange() {
    panTemplate.ripType = Index(CmbTrip);
    // SetRipThicknesses may change the layer thicknesses and returns whether their boxes are
    // ticked, so both boxes are shown again.
    const bool tick = SetRipThicknesses(panTemplate, ChkTrip->isChecked());
    ChkSps->setChecked(tick);
    ChkSpd->setChecked(tick);
    ShowNumberBox(EditSps);
    ShowNumberBox(EditSpd);
}

void TtbCurPan::ChkTripClick() {
    // Ticking the rib box with a rib type other than the first reruns the rib choice; otherwise
    // both layer boxes are unticked.
    if (ChkTrip->isChecked() && Index(CmbTrip) != 0) {
        CmbTripChange();
        return;
    }
    ChkSps->setChecked(false);
    ChkSpd->setChecked(false);
}

// ---- floor

TtbCurSol::TtbCurSol()
    : TtbCur({23900, 23900, 23901, 3, false}), BoxTi(new QComboBox), EditAlfa(new QLineEdit),
      EditCp(new QLineEdit), EditCa(new QLineEdit), ChkBoxTi(NewBox()), ChkBoxAlfa(NewBox()),
      ChkBoxCp(NewBox()), ChkBoxCa(NewBox()), UpAlfa(NewArrow(Qt::UpArrow)),
      DownAlfa(NewArrow(Qt::DownArrow)) {
    Register(&tbCurSol, this);
    SolRec& t = solTemplate;
    AddNumberBox(
        EditAlfa, [] { return WholeField(sSolAngle, -kSolMaxAngle, kSolMaxAngle, LoadStr(sDegrees)); },
        [&t] { return double(t.joistAngle); },
        [&t](double v) { t.joistAngle = static_cast<int16_t>(v); });
    const auto surcharge = [] { return KgfPerM2ToUserAreaLoad(kSolMaxSurcharge); };
    AddAreaLoadBox(EditCp, sSolPerm, t.permLoad, surcharge);
    AddAreaLoadBox(EditCa, sSolVar, t.varLoad, surcharge);
    AddStepArrows(EditAlfa, UpAlfa, DownAlfa, 1);
    Grid()->addWidget(Group(23910, {BoxTi, ChkBoxTi}), 0, 0);
    Grid()->addWidget(Group(23911, {EditAlfa, UpAlfa, DownAlfa, ChkBoxAlfa}), 1, 0);
    Grid()->addWidget(Group(23912, {EditCp, ChkBoxCp, EditCa, ChkBoxCa}), 2, 0);
    // No loading guard is needed: LoadControls fills BoxTi through FillNames, whose blocker keeps
    // it silent.
    QObject::connect(BoxTi, &QComboBox::currentIndexChanged, this,
                     [this] { solTemplate.impType = Index(BoxTi); });
    Finish();
}

void TtbCurSol::ResetApplyBoxes() {
    // All four boxes follow the mode: ticked for insert, clear for modify.
    for (QCheckBox* b : {ChkBoxTi, ChkBoxAlfa, ChkBoxCp, ChkBoxCa})
        b->setChecked(modo == 0);
}

void TtbCurSol::LoadControls() {
    FillNames(BoxTi, impTable, solTemplate.impType);
    ShowNumberBoxes();
}

void TtbCurSol::StoreControls() { StoreNumberBoxes(); }

void TtbCurSol::ApplyToSol(int k, int level) {
    StoreForAChange();
    // Typed values reach the template first; the four flags then choose what ApplySolTemplate
    // copies onto floor k of level.
    ApplySolTemplate(k, level,
                     {ChkBoxTi->isChecked(), ChkBoxAlfa->isChecked(), ChkBoxCp->isChecked(),
                      ChkBoxCa->isChecked()});
}

// ---- opening

TtbCurApn::TtbCurApn()
    : TtbCur({23780, 23780, 23781, 4, true}), BoxApr(new QComboBox),
      BoxFilo(NewList({23798, 23799, 23802})), EditX(new QLineEdit), EditY(new QLineEdit),
      ChkBoxTi(NewBox()), ChkBoxFf(NewBox()), ChkBoxX(NewBox()), ChkBoxY(NewBox()) {
    Register(&tbCurApn, this);
    AprEntry& t = aprEntryTemplate;
    // The abscissa is shown from the first node of a panel, as in its table: of the panel the
    // opening was taken from or the value typed for, and applied from the first node of the
    // panel clicked, whichever panel is current in between.
    AddNumberBox(
        EditX, [] { return Field(sAprX, 0, kAprMaxAbscissa, 1, Centimetres()); },
        [] { return StoredToUserLengthCm(aprTemplateAbscissa); },
        [&t](double v) {
            // The abscissa typed is kept as entered, while the centre applied is derived from it
            // for the current panel on the current level.
            aprTemplateAbscissa = Stored(v, kCentimetres);
            t.centre = AprAbscissaStored(currentPan, Level(), aprTemplateAbscissa);
        });
    AddNumberBox(
        EditY, [] { return Field(sAprY, -kAprMaxSill, kAprMaxSill, 1, Centimetres()); },
        [&t] { return StoredToUserLengthCm(t.sill); },
        [&t](double v) { t.sill = Stored(v, kCentimetres); });
    Grid()->addWidget(Group(23784, {BoxApr, ChkBoxTi}), 0, 0);
    Grid()->addWidget(Group(23785, {BoxFilo, ChkBoxFf}), 1, 0);
    auto* place = new QGroupBox(WindowStr(23786));
    auto* g = new QGridLayout(place);
    auto* lx = new QLabel(WindowStr(23787));
    lx->setToolTip(WindowStr(23788));
    auto* ly = new QLabel(WindowStr(23789));
    ly->setToolTip(WindowStr(23797));
    g->addWidget(lx, 0, 0);
    g->addWidget(EditX, 0, 1);
    g->addWidget(ChkBoxX, 0, 2);
    g->addWidget(ly, 1, 0);
    g->addWidget(EditY, 1, 1);
    g->addWidget(ChkBoxY, 1, 2);
    Grid()->addWidget(place, 2, 0);
    QObject::connect(BoxApr, &QComboBox::currentIndexChanged, this,
                     [this] { aprEntryTemplate.aprType = Index(BoxApr); });
    QObject::connect(BoxFilo, &QComboBox::currentIndexChanged, this,
                     [this] { aprEntryTemplate.aprEdge = Index(BoxFilo); });
    Finish();
}

void TtbCurApn::ResetApplyBoxes() {
    for (QCheckBox* b : {ChkBoxTi, ChkBoxFf, ChkBoxX, ChkBoxY})
        b->setChecked(modo == 0);
}

void TtbCurApn::LoadControls() {
    {
        const QSignalBlocker block(BoxApr);
        FillNames(BoxApr, aprTable, aprEntryTemplate.aprType);
    }
    // SetIndex blocks signals too, so loading leaves aprEdge alone.
    SetIndex(BoxFilo, aprEntryTemplate.aprEdge);
    ShowNumberBoxes();
}

void TtbCurApn::StoreControls() { StoreNumberBoxes(); }

int TtbCurApn::ApplyToApr(int k, int j) {
    StoreForAChange();
    // The result of ApplyAprTemplate goes back to the caller.
    return ApplyAprTemplate(
        k, j,
        {ChkBoxTi->isChecked(), ChkBoxFf->isChecked(), ChkBoxX->isChecked(), ChkBoxY->isChecked()});
}

void TtbCurApn::OnClose() {
    TtbCur::OnClose();
    // Besides the plan window, the panel window is released too, when it is a DrawFormHandle.
    if (auto* panel = dynamic_cast<DrawFormHandle*>(frmDisPan)) {
        panel->SetTargetKind(0);
        panel->SetEditMode(6);
    }
}

// ---- tie

TtbCurTir::TtbCurTir()
    : TtbCur({24000, 24000, 24001, 5, false}), ComboFe(NewList(24021, 6)),
      ComboAn(NewList(24030, 2)), EditDf(new QLineEdit), EditXi(new QLineEdit),
      EditXj(new QLineEdit), EditB(new QLineEdit), EditH(new QLineEdit), ChkFe(NewBox()),
      ChkDf(NewBox()), ChkXi(NewBox()), ChkXj(NewBox()), ChkAn(NewBox()), ChkB(NewBox()),
      ChkH(NewBox()), UpXi(NewArrow(Qt::UpArrow)), DownXi(NewArrow(Qt::DownArrow)) {
    Register(&tbCurTir, this);
    TirRec& t = tirTemplate;
    AddNumberBox(
        EditDf,
        [] {
            return WholeField(sTirDiameter, kTirMinDiameter, kTirMaxDiameter,
                              LoadStr(sMillimetres));
        },
        [&t] { return double(t.diameter); }, [&t](double v) { t.diameter = static_cast<int32_t>(v); });
    // Millimetres stored, tenths of a centimetre shown, as in the ties table.
    auto cm = [](int name, double min, double max) {
        return [=] { return Field(name, min, max, 1, Centimetres()); };
    };
    for (int i = 0; i < 2; ++i) {
        // Index 0 binds the first abscissa, 1 the second.
        int32_t& abscissa = t.abscissas[static_cast<size_t>(i)];
        AddNumberBox(
            i == 0 ? EditXi : EditXj,
            cm(sTirXi + i, -MToUserLengthCm(kTirMaxAbscissa), MToUserLengthCm(kTirMaxAbscissa)),
            [&abscissa] { return StoredToUserLengthCm(abscissa); },
            [&abscissa](double v) { abscissa = Stored(v, kCentimetres); });
    }
    for (int i = 0; i < 2; ++i) {
        // Index 0 binds the anchor width, 1 its height.
        int32_t& side = i == 0 ? t.anchorWidth : t.anchorHeight;
        AddNumberBox(
            i == 0 ? EditB : EditH, cm(sTirWidth + i, 0, MToUserLengthCm(kTirMaxAnchor)),
            [&side] { return StoredToUserLengthCm(side); },
            [&side](double v) { side = Stored(v, kCentimetres); });
    }
    // Only the first abscissa has step arrows, one centimetre a step.
    AddStepArrows(EditXi, UpXi, DownXi, 1);
    Grid()->addWidget(Group(24020, {ComboFe, ChkFe, EditDf, ChkDf}), 0, 0);
    Grid()->addWidget(Group(24027, {EditXi, UpXi, DownXi, ChkXi}), 1, 0);
    Grid()->addWidget(Group(24028, {EditXj, ChkXj}), 2, 0);
    Grid()->addWidget(Group(24029, {ComboAn, ChkAn, new QLabel(WindowStr(24032)), EditB, ChkB,
                                    new QLabel(WindowStr(24033)), EditH, ChkH}),
                      3, 0);
    QObject::connect(ComboFe, &QComboBox::currentIndexChanged, this,
                     [this] { tirTemplate.steelType = Index(ComboFe); });
    QObject::connect(ComboAn, &QComboBox::currentIndexChanged, this,
                     [this] { tirTemplate.anchorType = Index(ComboAn); });
    Finish();
}

void TtbCurTir::ResetApplyBoxes() {
    for (QCheckBox* b : {ChkFe, ChkDf, ChkAn, ChkB, ChkH})
        b->setChecked(modo == 0);
    // The abscissa boxes start unticked in both modes.
    ChkXi->setChecked(false);
    ChkXj->setChecked(false);
}

void TtbCurTir::LoadControls() {
    SetIndex(ComboFe, tirTemplate.steelType);
    SetIndex(ComboAn, tirTemplate.anchorType);
    ShowNumberBoxes();
}

void TtbCurTir::StoreControls() { StoreNumberBoxes(); }

void TtbCurTir::ApplyToTir(int k, int level) {
    // Typed values reach the template first; each flag then chooses a field that ApplyTirTemplate
    // copies onto tie k of level.
    StoreForAChange();
    TirApplyBoxes b;
    b.xi = ChkXi->isChecked();
    b.xj = ChkXj->isChecked();
    b.fe = ChkFe->isChecked();
    b.df = ChkDf->isChecked();
    b.an = ChkAn->isChecked();
    b.b = ChkB->isChecked();
    b.h = ChkH->isChecked();
    ApplyTirTemplate(k, level, b);
}

// ---- opening and closing

void CloseCurrentPanels() {
    // Each open panel is closed; a null pointer is skipped.
    for (PFormBase* w :
         std::initializer_list<PFormBase*>{tbCurPan, tbCurSol, tbCurApn, tbCurNod, tbCurTir})
        if (w) w->Form().CloseForm();
}

namespace {

template <class W> W* ShowPanel(W*& global) {
    // The constructor registers itself in global, so global is set by the time ShowForm runs.
    if (!global) new W;
    global->ShowForm();
    global->raise();
    // Activated here as well, so a panel that was already open also reloads and sets the plan
    // window's target again.
    global->FormActivate();
    return global;
}

} // namespace

// Kinds 1 to 5 are the target kinds the panels give in their constructors: node, panel, floor,
// opening, tie; any other kind opens nothing.
void ShowCurrentPanel(int targetKind) {
    switch (targetKind) {
    case 1:
        ShowPanel(tbCurNod);
        break;
    case 2:
        ShowPanel(tbCurPan);
        break;
    case 3:
        ShowPanel(tbCurSol);
        break;
    case 4:
        ShowPanel(tbCurApn);
        break;
    case 5:
        ShowPanel(tbCurTir);
        break;
    default:
        break;
    }
}
