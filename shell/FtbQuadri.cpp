/*
 * Builds two read-only result summary windows: TtbQst with eight static checks in one column, and
 * TtbQph with seismic local checks, pushover checks and structure factors over four limit-state
 * columns. Both create their labels in the constructor, size the window with FitAround in
 * FormCreate and post rqRefresh. OnRequest then runs ShowValues, which fills each value label from
 * StaticSummaryCells or SeismicSummaryCells, refits the window and posts rqNone. Requests other
 * than refresh and close are dropped.
 */
#include "shell/FtbQuadri.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <initializer_list>

#include "model/Ucheck.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"
#include "shell/Usummary.h"

namespace {

constexpr int kStaticCaption = 26400;
constexpr int kSeismicCaption = 26401;
constexpr int kStaticBox = 26402;
constexpr int kStaticHint = 26403;
constexpr int kNameColumn = 26404;
constexpr int kUltimate = 26405;
constexpr int kNone = 26414;
constexpr int kLocalBox = 26416;
constexpr int kLocalHint = 26417;
constexpr int kPushoverBox = 26419;
constexpr int kPushoverHint = 26420;
constexpr int kStructureBox = 26424;
constexpr int kStructureHint = 26425;
// Every label has this fixed height, so rows in side-by-side columns line up.
constexpr int kRowHeight = 18;
// Pixel sizes of the bold value font.
constexpr int kValueFont = 13;
constexpr int kLargeValueFont = 15;

QLabel* NameLabel(int id) {
    auto* label = new QLabel(WindowStr(id));
    label->setFixedHeight(kRowHeight);
    return label;
}

// Value labels are bold and right aligned, at least 84 pixels wide, in the given pixel size.
QLabel* ValueLabel(int pixels) {
    auto* label = new QLabel;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setFixedHeight(kRowHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(84);
    return label;
}

// A column of labels under a caption, rows at the same heights in every column.
QGroupBox* Column(const QString& caption, std::initializer_list<QLabel*> labels) {
    auto* box = new QGroupBox(caption);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    layout->setContentsMargins(6, 4, 6, 4);
    for (QLabel* label : labels) layout->addWidget(label);
    return box;
}

// Lays columns side by side in a captioned box.
QGroupBox* Row(const QString& caption, std::initializer_list<QGroupBox*> columns) {
    auto* box = new QGroupBox(caption);
    auto* layout = new QHBoxLayout(box);
    layout->setSpacing(4);
    for (QGroupBox* column : columns) layout->addWidget(column);
    return box;
}

// Red and Gray map to red and gray and anything else to black. The palette is written on every
// call, so a cell that turns from red back to normal loses its red.
void Show(QLabel* label, const SummaryCell& cell) {
    label->setText(ShownNumbers(cell.text));
    label->setToolTip(FromCp1252(cell.hint));
    QColor colour = Qt::black;
    if (cell.colour == SummaryColour::Red) colour = Qt::red;
    else if (cell.colour == SummaryColour::Gray) colour = Qt::gray;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The window is sized to its panel with the same margins on every side.
void FitAround(PFormBase& form, QFrame* panel) {
    // The layout is set on the form itself, and a widget takes only one layout, so this runs once
    // per form, from FormCreate.
    auto* client = new QVBoxLayout(&form);
    client->setContentsMargins(4, 4, 4, 4);
    client->addWidget(panel);
    client->setSizeConstraint(QLayout::SetFixedSize);
    FitToContents(&form);
}

// WA_AlwaysShowToolTips lets the hints appear even while the window is not active.
void Init(PFormBase& form, int caption) {
    form.setWindowTitle(WindowStr(caption));
    form.SetCloseOnlyFrame();
    form.setAttribute(Qt::WA_AlwaysShowToolTips);
    SetGuideTopic(&form, GuideTopic::Results);
}

} // namespace

// values holds the eight result labels in the order of StaticSummaryCells, and the F members alias
// it.
TtbQst::TtbQst() : PForm(PFormStyle::MdiChild, &tbQst), Panel1(new QFrame) {
    Init(*this, kStaticCaption);
    LabSnl = NameLabel(26406);
    LabEct = NameLabel(26407);
    LabEcl = NameLabel(26408);
    LbPt = NameLabel(26409);
    LbPl = NameLabel(26410);
    LbT = NameLabel(26411);
    LbRp = NameLabel(26412);
    LbPf = NameLabel(26413);
    for (QLabel*& v : values) v = ValueLabel(kValueFont);
    Fsnl = values[0];
    Fect = values[1];
    Fecl = values[2];
    Fpt = values[3];
    Fpl = values[4];
    Ft = values[5];
    Frp = values[6];
    Fpf = values[7];
    BoxNomi = Column(WindowStr(kNameColumn), {LabSnl, LabEct, LabEcl, LbPt, LbPl, LbT, LbRp, LbPf});
    BoxFs = Column(WindowStr(kUltimate), {Fsnl, Fect, Fecl, Fpt, Fpl, Ft, Frp, Fpf});
    BoxLocali = Row(WindowStr(kStaticBox), {BoxNomi, BoxFs});
    BoxLocali->setToolTip(WindowStr(kStaticHint));
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BoxLocali);
    FormCreate();
}

// Only the panel is laid out here; the values arrive with the posted refresh, whose FitToContents
// resizes the window to the filled texts.
void TtbQst::FormCreate() {
    tag = 0;
    FitAround(*this, Panel1);
    PostFormRequest(this, rqRefresh);
}

// Only refresh and close are acted on; every other request is dropped instead of going to PForm.
void TtbQst::OnRequest(int request) {
    if (request == rqRefresh) ShowValues();
    else if (request == rqClose) PForm::OnRequest(request);
}

// Relies on StaticSummaryCells giving one cell per value label, in the same order.
void TtbQst::ShowValues() {
    const auto cells = StaticSummaryCells();
    for (size_t i = 0; i < values.size(); ++i) Show(values[i], cells[i]);
    FitToContents(this);
    PostFormRequest(this, rqNone);
}

// local, pushover and structureFactors are indexed [row][column], column c being limit state c in
// the order of the column boxes.
TtbQph::TtbQph() : PForm(PFormStyle::MdiChild, &tbQph), Panel1(new QFrame) {
    Init(*this, kSeismicCaption);
    LabPt = NameLabel(26418);
    LabRp = NameLabel(26412);
    LabPf = NameLabel(26413);
    Label1 = NameLabel(26421);
    LabPga = NameLabel(26422);
    Label2 = NameLabel(26423);
    Label17 = NameLabel(26426);
    for (size_t c = 0; c < 4; ++c) {
        // The SLV column, and in the pushover boxes also the SLC one, in the larger font.
        const int localSize = c == 2 ? kLargeValueFont : kValueFont;
        const int globalSize = c >= 2 ? kLargeValueFont : kValueFont;
        for (auto& row : local) row[c] = ValueLabel(localSize);
        for (auto& row : pushover) row[c] = ValueLabel(globalSize);
        structureFactors[c] = ValueLabel(globalSize);
    }
    // Columns 0 and 1 of local are fixed labels set to kNone below; ShowValues fills only columns
    // 2 and 3.
    Label4 = local[0][0], Label5 = local[1][0], Label7 = local[2][0];
    Label8 = local[0][1], Label12 = local[1][1], Label20 = local[2][1];
    Fvpt = local[0][2], Fvrp = local[1][2], Fvpf = local[2][2];
    Fcpt = local[0][3], Fcrp = local[1][3], Fcpf = local[2][3];
    Co = pushover[0][0], Do = pushover[1][0], Fo = pushover[2][0];
    Cd = pushover[0][1], Dd = pushover[1][1], Fd = pushover[2][1];
    Cv = pushover[0][2], Dv = pushover[1][2], Fv = pushover[2][2];
    Cc = pushover[0][3], Dc = pushover[1][3], Fc = pushover[2][3];
    Qo = structureFactors[0], Qd = structureFactors[1];
    Qv = structureFactors[2], Qc = structureFactors[3];
    for (QLabel* fixed : {Label4, Label5, Label7, Label8, Label12, Label20})
        fixed->setText(WindowStr(kNone));

    // The value columns of the first two boxes are untitled here and get their titles in
    // ShowValues; only the structure factor columns take fixed titles, from limitStateLabels.
    GroupBox12 = Column(WindowStr(kNameColumn), {LabPt, LabRp, LabPf});
    BoxSlo1 = Column({}, {Label4, Label5, Label7});
    BoxSld1 = Column({}, {Label8, Label12, Label20});
    BoxSlv1 = Column({}, {Fvpt, Fvrp, Fvpf});
    BoxSlc1 = Column({}, {Fcpt, Fcrp, Fcpf});
    BoxLocali = Row(WindowStr(kLocalBox), {GroupBox12, BoxSlo1, BoxSld1, BoxSlv1, BoxSlc1});
    GroupBox6 = Column(WindowStr(kNameColumn), {Label1, LabPga, Label2});
    BoxSlo2 = Column({}, {Co, Do, Fo});
    BoxSld2 = Column({}, {Cd, Dd, Fd});
    BoxSlv2 = Column({}, {Cv, Dv, Fv});
    BoxSlc2 = Column({}, {Cc, Dc, Fc});
    BoxFsPushover = Row(WindowStr(kPushoverBox), {GroupBox6, BoxSlo2, BoxSld2, BoxSlv2, BoxSlc2});
    GroupBox8 = Column(WindowStr(kNameColumn), {Label17});
    BoxQo = Column(QString::fromLatin1(limitStateLabels[0]), {Qo});
    BoxQd = Column(QString::fromLatin1(limitStateLabels[1]), {Qd});
    BoxQv = Column(QString::fromLatin1(limitStateLabels[2]), {Qv});
    BoxQc = Column(QString::fromLatin1(limitStateLabels[3]), {Qc});
    BoxQePushover = Row(WindowStr(kStructureBox), {GroupBox8, BoxQo, BoxQd, BoxQv, BoxQc});
    // The name columns are as wide in the three boxes, so that the value columns line up.
    for (QGroupBox* names : {GroupBox12, GroupBox6, GroupBox8}) names->setFixedWidth(170);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QGroupBox* box : {BoxLocali, BoxFsPushover, BoxQePushover}) layout->addWidget(box);
    FormCreate();
}

// The same steps as TtbQst::FormCreate, with the hints of the three boxes added.
void TtbQph::FormCreate() {
    tag = 0;
    FitAround(*this, Panel1);
    BoxLocali->setToolTip(WindowStr(kLocalHint));
    BoxFsPushover->setToolTip(WindowStr(kPushoverHint));
    // "... minore o uguale 3.0": the limit with the user's decimal separator.
    BoxQePushover->setToolTip(ShownNumbers(LoadStr(kStructureHint)));
    PostFormRequest(this, rqRefresh);
}

void TtbQph::OnRequest(int request) {
    if (request == rqRefresh) ShowValues();
    else if (request == rqClose) PForm::OnRequest(request);
}

// Column titles come from the summary on every refresh. A false structureFactorsEnabled greys the
// structure factor box, whose labels are still filled.
void TtbQph::ShowValues() {
    const SeismicSummary s = SeismicSummaryCells();
    const std::array<QGroupBox*, 4> localColumns = {BoxSlo1, BoxSld1, BoxSlv1, BoxSlc1};
    const std::array<QGroupBox*, 4> pushoverColumns = {BoxSlo2, BoxSld2, BoxSlv2, BoxSlc2};
    for (size_t c = 0; c < 4; ++c) {
        localColumns[c]->setTitle(FromCp1252(s.localCaptions[c]));
        pushoverColumns[c]->setTitle(FromCp1252(s.pushoverCaptions[c]));
    }
    BoxQePushover->setEnabled(s.structureFactorsEnabled);
    for (size_t r = 0; r < 3; ++r) {
        // c starts at 2 because the first two local columns keep their fixed text.
        for (size_t c = 2; c < 4; ++c) Show(local[r][c], s.local[r][c]);
        for (size_t c = 0; c < 4; ++c) Show(pushover[r][c], s.pushover[r][c]);
    }
    for (size_t c = 0; c < 4; ++c) Show(structureFactors[c], s.structureFactors[c]);
    FitToContents(this);
    PostFormRequest(this, rqNone);
}
