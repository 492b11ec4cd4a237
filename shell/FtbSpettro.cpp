/*
 * Builds and drives the spectral factors window: a damping group that only displays the horizontal
 * and vertical damping factors, and a behaviour group where the height regularity and structural
 * type lists and the Kr, Ka and overstrength edits are committed as the user leaves them. Each
 * edit and display is filled from SpectralEditText, so a field ends up showing what is stored. A
 * commit that reports a change asks for a reload, which runs ShowValues again. Leaving the window
 * commits the three edits together in one CommitBatch.
 */
#include "shell/FtbSpettro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

enum : int {
    sCaption = 24200,
    sHint = 24201,
    sBoxDamping = 24202,
    sDampingFormula = 24203,
    sDampingExponent = 24204,
    sDampingFactor = 24205,
    sHorizontal = 24206,
    sVertical = 24207,
    sBoxBehaviour = 24208,
    sRegularity = 24209,
    sRegular = 24210,
    sKr = 24212,
    sStructuralType = 24213,
    sOrdinary = 24214,
    sKa = 24216,
    sOverstrength = 24217,
    sQo = 24218,
    sQv = 24219,
};

} // namespace

TtbSpettrali::TtbSpettrali() : TtbSettingsForm(&tbSpettrali) {
    setWindowTitle(Str(sCaption));
    setToolTip(Str(sHint));
    SetGuideTopic(GuideTopic::Site);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel0 = new QWidget(this);
    layout->addWidget(Panel0);
    auto* panel = new QVBoxLayout(Panel0);

    auto* damping = new QGroupBox(Str(sBoxDamping));
    auto* dampingGrid = new QGridLayout(damping);
    auto* formula = new QHBoxLayout;
    formula->addWidget(new QLabel(SymbolStr(sDampingFormula)));
    auto* exponent = new QLabel(Str(sDampingExponent));
    exponent->setAlignment(Qt::AlignTop);
    // The exponent is drawn at three quarters of the label's point size and aligned to the top, so
    // it sits raised after the formula; a 12-point font, for example, gives 9 points.
    QFont small = exponent->font();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    exponent->setFont(small);
    formula->addWidget(exponent);
    formula->addStretch();
    dampingGrid->addLayout(formula, 0, 0, 1, 3);
    EtaO = NewDisplay();
    EtaV = NewDisplay();
    dampingGrid->addWidget(new QLabel(Str(sDampingFactor)), 1, 0);
    dampingGrid->addWidget(new QLabel(Str(sHorizontal)), 1, 1);
    dampingGrid->addWidget(EtaO, 1, 2);
    dampingGrid->addWidget(new QLabel(Str(sVertical)), 2, 1);
    dampingGrid->addWidget(EtaV, 2, 2);

    auto* behaviour = new QGroupBox(Str(sBoxBehaviour));
    auto* grid = new QGridLayout(behaviour);
    CmbRegoh = NewList(IdRange(sRegular, 2));
    Kr = NewEdit([this] { KrExit(); });
    CmbTipom = NewList(IdRange(sOrdinary, 2));
    Ka = NewEdit([this] { KaExit(); });
    Rs = NewEdit([this] { RsExit(); });
    qo = NewDisplay();
    qv = NewDisplay();
    const std::pair<int, QWidget*> rows[] = {{sRegularity, CmbRegoh}, {sKr, Kr},
                                             {sStructuralType, CmbTipom}, {sKa, Ka},
                                             {sOverstrength, Rs}, {sQo, qo}, {sQv, qv}};
    for (const auto& [label, field] : rows) {
        // Each row goes below the last one the grid holds, so the rows keep the order of the
        // array.
        int row = grid->rowCount();
        // "qv = 1.5": a number in the label too.
        grid->addWidget(new QLabel(Shown(LoadStr(label))), row, 0);
        grid->addWidget(field, row, 1);
    }
    LbTyped = new QLabel;
    LbTyped->setWordWrap(true);
    LbTyped->hide();
    // LbTyped spans both columns on the row after the last factor and stays hidden until
    // ShowValues finds text for it.
    grid->addWidget(LbTyped, grid->rowCount(), 0, 1, 2);
    panel->addWidget(damping);
    panel->addWidget(behaviour);

    // activated is emitted only on a user's choice, not on setCurrentIndex, so ShowValues
    // selecting the stored index commits nothing.
    connect(CmbRegoh, &QComboBox::activated, this, [this] { CmbRegohChange(); });
    connect(CmbTipom, &QComboBox::activated, this, [this] { CmbTipomChange(); });
    // The first reload comes with the first paint, as for a refresh.
    PostFormRequest(this, rqRefresh);
}

void TtbSpettrali::ShowValues() {
    const SeismicSite& site = projectSettings.seismicSite;
    FitToContents();
    SetText(EtaO, SpectralEditText(SpectralEdit::EtaO));
    SetText(EtaV, SpectralEditText(SpectralEdit::EtaV));
    SetText(Kr, SpectralEditText(SpectralEdit::Kr));
    SetText(Ka, SpectralEditText(SpectralEdit::Ka));
    SetText(Rs, SpectralEditText(SpectralEdit::Rs));
    SetText(qo, SpectralEditText(SpectralEdit::Qo));
    SetText(qv, SpectralEditText(SpectralEdit::Qv));
    // The label is shown only for a non-empty text, so a later reload that gives an empty text
    // hides it again.
    const std::string typed = TypedSlvFactorsText();
    LbTyped->setText(Shown(typed));
    LbTyped->setVisible(!typed.empty());
    CmbRegoh->setCurrentIndex(site.heightRegularity);
    CmbTipom->setCurrentIndex(site.reinforcedMasonry);
}

void TtbSpettrali::FactorExit(SpectralEdit edit, QLineEdit* field) {
    // An edit the user left untouched commits nothing, so leaving the window does not rewrite its
    // value.
    if (!Modified(field)) return;
    // A commit that changed something reloads the whole window, since qo, qv and the typed label
    // may follow from it; the field is then rewritten with the stored text either way, so a
    // rejected entry goes back to the value in force.
    if (CommitSpectralEdit(edit, Text(field))) RequestReload();
    SetText(field, SpectralEditText(edit));
}

void TtbSpettrali::KrExit() { FactorExit(SpectralEdit::Kr, Kr); }
void TtbSpettrali::KaExit() { FactorExit(SpectralEdit::Ka, Ka); }
void TtbSpettrali::RsExit() { FactorExit(SpectralEdit::Rs, Rs); }

void TtbSpettrali::CmbRegohChange() {
    // The commit runs inside a CommitBatch that lasts to the end of the method.
    CommitBatch batch(*this);
    if (CommitHeightRegularity(CmbRegoh->currentIndex())) RequestReload();
}

void TtbSpettrali::CmbTipomChange() {
    CommitBatch batch(*this);
    if (CommitReinforcedMasonry(CmbTipom->currentIndex())) RequestReload();
}

void TtbSpettrali::FormDeactivate() {
    // Nothing is committed once tbSpettrali is null; otherwise the three edits are committed in
    // one batch, each only if modified.
    if (!tbSpettrali) return;
    CommitBatch batch(*this);
    KrExit();
    KaExit();
    RsExit();
}

void ShowSpectralFactorsWindow() {
    // tbSpettrali holds the one instance, so a second request raises it instead of building
    // another.
    if (tbSpettrali) BringToFront(tbSpettrali);
    else (new TtbSpettrali)->ShowForm();
}
