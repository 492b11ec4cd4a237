/*
 * Builds and drives the analysis options window, whose groups are filled from the stored settings
 * and committed back field by field. Most edits are built by OptionField, which records them in
 * m_edits by their OptionEdit so that ShowValues, EditExit and FormDeactivate can find them. The
 * edits that share an option with another field (Cpt and Cpt96, Dmax beside Dimx, Nds08 and Nds96)
 * are built apart and chosen by the code in force. ShowValues shows either the NTC 2008 or the
 * D.M. 1996 pushover and knowledge-level groups and sizes the window to them. Leaving the window
 * commits the modified edits in one CommitBatch.
 */
#include "shell/FtbStatici.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

enum : int {
    sCaptionNtc08 = 23760,
    sCaptionNtc96 = 23761,
    sCaption = 24240,
    sBoxStatico = 24241,
    sNodeSharing = 24242,
    sReductionStorey = 24243,
    sReductionAbove = 24244,
    sPartialisation = 24245,
    sBoxPushover = 24246,
    sDamping = 24247,
    sTransverse = 24248,
    sPlanMax = 24249,
    sEccentricity = 24250,
    sDuctilityLocal = 24251,
    sDuctilityDamage = 24252,
    sAuto = 24253,
    sSlo = 24254,
    sSld = 24255,
    sSlv = 24256,
    sSlc = 24257,
    sDistribution = 24258,
    sLinear = 24259,
    sDirections = 24262,
    sBoxLico = 24263,
    sIntervention = 24264,
    sExisting = 24265,
    sKnowledge = 24267,
    sLc1 = 24268,
    sDmax = 24271,
    sDmin = 24272,
    sDampingHint = 61299,
};

// A free wrapper of TtbSettingsForm::Str, so the helpers in this namespace can load captions
// outside the class.
QString Str(int id) { return TtbSettingsForm::Str(id); }

QLabel* Label(int id) { return new QLabel(Str(id)); }

// The edits the window commits when it is left, by code; the incidence angles only by their own
// exit.
constexpr OptionEdit kNtc08Commits[] = {OptionEdit::Xhi,   OptionEdit::Dimx,  OptionEdit::Ema,
                                        OptionEdit::Fsdu1, OptionEdit::Fsdu2, OptionEdit::Frv,
                                        OptionEdit::Frc};

} // namespace

TtbStatici::TtbStatici() : TtbSettingsForm(&tbStatici) {
    setWindowTitle(Str(sCaption));
    SetGuideTopic(GuideTopic::Site);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    BoxStatico = NewBox(sBoxStatico);
    Rsn = OptionField(OptionEdit::Rsn);
    Ra1 = OptionField(OptionEdit::Ra1);
    Ra2 = OptionField(OptionEdit::Ra2);
    ChkParz = new QCheckBox(Str(sPartialisation));
    AddRow(BoxStatico, sNodeSharing, Rsn);
    AddRow(BoxStatico, sReductionStorey, Ra1);
    AddRow(BoxStatico, sReductionAbove, Ra2);
    AddWideRow(BoxStatico, ChkParz);

    BoxPsh08 = NewBox(sBoxPushover);
    Xhi = OptionField(OptionEdit::Xhi);
    // A damping is a fraction of the critical one, not a percentage.
    Xhi->setToolTip(Shown(LoadStr(sDampingHint)));
    // Cpt is not built by OptionField: it shares OptionEdit::Cpt with Cpt96, and m_edits keeps one
    // field per option, so a second registration would replace the first. CptExit picks between
    // them.
    Cpt = NewEdit([this] { CptExit(); });
    Dimx = OptionField(OptionEdit::Dimx);
    Ema = OptionField(OptionEdit::Ema);
    Fsdu1 = OptionField(OptionEdit::Fsdu1);
    Fsdu2 = OptionField(OptionEdit::Fsdu2);
    // Fro and Frd only show the Auto text and are disabled; they have no OptionEdit, are not in
    // m_edits and are never committed.
    Fro = new QLineEdit(Str(sAuto));
    Frd = new QLineEdit(Str(sAuto));
    Fro->setEnabled(false);
    Frd->setEnabled(false);
    Frv = OptionField(OptionEdit::Frv);
    Frc = OptionField(OptionEdit::Frc);
    ChkSlo = new QCheckBox(Str(sSlo));
    ChkSld = new QCheckBox(Str(sSld));
    ChkSlv = new QCheckBox(Str(sSlv));
    ChkSlc = new QCheckBox(Str(sSlc));
    CmbAcc = NewList(IdRange(sLinear, 3));
    Nds08 = NewEdit([this] { EditExit(OptionEdit::Nds, Nds08); });
    AddRow(BoxPsh08, sDamping, Xhi);
    AddRow(BoxPsh08, sTransverse, Cpt);
    AddRow(BoxPsh08, sPlanMax, Dimx);
    AddRow(BoxPsh08, sEccentricity, Ema);
    AddRow(BoxPsh08, sDuctilityLocal, Fsdu1);
    AddRow(BoxPsh08, sDuctilityDamage, Fsdu2);
    AddRow(BoxPsh08, ChkSlo, Fro);
    AddRow(BoxPsh08, ChkSld, Frd);
    AddRow(BoxPsh08, ChkSlv, Frv);
    AddRow(BoxPsh08, ChkSlc, Frc);
    AddRow(BoxPsh08, sDistribution, CmbAcc, Label(sDirections), Nds08);

    BoxLico08 = NewBox(sBoxLico);
    CmbNuovo = NewList(IdRange(sExisting, 2));
    CmbLico = NewList(IdRange(sLc1, 3));
    AddRow(BoxLico08, sIntervention, CmbNuovo);
    AddRow(BoxLico08, sKnowledge, CmbLico);

    BoxPsh96 = NewBox(sBoxPushover);
    Cpt96 = NewEdit([this] { CptExit(); });
    // Dmax commits to OptionEdit::Dimx, the same option as Dimx, and stays out of m_edits so that
    // Edit(OptionEdit::Dimx) keeps returning the NTC 2008 field.
    Dmax = NewEdit([this] { EditExit(OptionEdit::Dimx, Dmax); });
    // Dmin is registered, so the loop in ShowValues fills it under both codes, although its group
    // is shown only under D.M. 1996.
    Dmin = OptionField(OptionEdit::Dmin);
    Nds96 = NewEdit([this] { EditExit(OptionEdit::Nds, Nds96); });
    AddRow(BoxPsh96, sTransverse, Cpt96);
    AddRow(BoxPsh96, sDmax, Dmax, Label(sDmin), Dmin);
    AddRow(BoxPsh96, sDirections, Nds96);

    BoxLico96 = NewBox(sBoxLico);
    CmbNuovo96 = NewList(IdRange(sExisting, 2));
    AddRow(BoxLico96, sIntervention, CmbNuovo96);

    // All five groups are added; ShowValues hides the pair that belongs to the code not in force.
    for (QGroupBox* box : {BoxStatico, BoxPsh08, BoxLico08, BoxPsh96, BoxLico96})
        layout->addWidget(box);

    // Check boxes run their clicks when their state changes, also when it is set from the data.
    connect(ChkParz, &QCheckBox::toggled, this, [this] { ChkParzClick(); });
    connect(ChkSlo, &QCheckBox::toggled, this, [this] { ChkSloClick(); });
    connect(ChkSld, &QCheckBox::toggled, this, [this] { ChkSldClick(); });
    connect(ChkSlv, &QCheckBox::toggled, this, [this] { ChkSlvClick(); });
    connect(ChkSlc, &QCheckBox::toggled, this, [this] { ChkSlcClick(); });
    connect(CmbAcc, &QComboBox::activated, this, [this] { CmbAccChange(); });
    connect(CmbNuovo, &QComboBox::activated, this, [this] { CmbNuovoChange(); });
    connect(CmbNuovo96, &QComboBox::activated, this, [this] { CmbNuovo96Change(); });
    connect(CmbLico, &QComboBox::activated, this, [this] { CmbLicoChange(); });
    // ShowValues runs after the connections, so each check box whose stored state is checked
    // toggles from its initial unchecked state and commits that same state back. The lists use
    // activated and commit nothing here.
    ShowValues();
}

QLineEdit* TtbStatici::OptionField(OptionEdit edit) {
    // The lambda looks the field up through Edit when the user leaves it, so it acts on whatever
    // m_edits holds for the option at that moment.
    QLineEdit* field = NewEdit([this, edit] { EditExit(edit, Edit(edit)); });
    m_edits[edit] = field;
    return field;
}

QLineEdit* TtbStatici::Edit(OptionEdit edit) const {
    auto found = m_edits.find(edit);
    // Returns nullptr for an option with no registered field, such as Cpt or Nds; EditExit returns
    // at once on it.
    return found == m_edits.end() ? nullptr : found->second;
}

void TtbStatici::ShowValues() {
    const ProjectSettings& ps = projectSettings;
    const bool dm96 = IsDm1996(ps.normativeCode);
    SetText(Rsn, OptionEditText(OptionEdit::Rsn));
    SetText(Ra1, OptionEditText(OptionEdit::Ra1));
    SetText(Ra2, OptionEditText(OptionEdit::Ra2));
    ChkParz->setChecked(ps.shearPartialisation != 0);

    setWindowTitle(Str(dm96 ? sCaptionNtc96 : sCaptionNtc08));
    BoxPsh08->setVisible(!dm96);
    BoxLico08->setVisible(!dm96);
    BoxPsh96->setVisible(dm96);
    BoxLico96->setVisible(dm96);
    // FitToContents runs after the visibility changes, so the window is sized to the groups of the
    // code in force.
    FitToContents();

    for (OptionEdit e : {OptionEdit::Xhi, OptionEdit::Dimx, OptionEdit::Dmin, OptionEdit::Ema,
                         OptionEdit::Fsdu1, OptionEdit::Fsdu2, OptionEdit::Frv, OptionEdit::Frc})
        SetText(Edit(e), OptionEditText(e));
    SetText(Cpt, OptionEditText(OptionEdit::Cpt));
    SetText(Cpt96, OptionEditText(OptionEdit::Cpt));
    SetText(Dmax, OptionEditText(OptionEdit::Dimx));
    QCheckBox* boxes[] = {ChkSlo, ChkSld, ChkSlv, ChkSlc};
    // Bits 0 to 3 of limitStateMask are SLO, SLD, SLV and SLC, the same indices the check box
    // handlers commit. A mask of 5, binary 0101, checks SLO and SLV.
    for (int bit = 0; bit < 4; ++bit) boxes[bit]->setChecked((ps.limitStateMask >> bit) & 1);
    CmbNuovo->setCurrentIndex(ps.newBuilding);
    // Both intervention lists show the same stored newBuilding value, and each commits to it.
    CmbNuovo96->setCurrentIndex(ps.newBuilding);
    CmbLico->setCurrentIndex(ps.knowledgeLevel);
    CmbAcc->setCurrentIndex(ps.pushoverDistribution);
    // Only the directions edit of the code in force is refreshed; the other keeps its last text.
    SetText(dm96 ? Nds96 : Nds08, OptionEditText(OptionEdit::Nds));
    CmbAcc->setEnabled(!dm96);
}

void TtbStatici::EditExit(OptionEdit edit, QLineEdit* field) {
    if (!field || !Modified(field)) return;
    CommitOptionEdit(edit, Text(field));
    // The box shows what is stored, whether or not the window reloads.
    SetText(field, OptionEditText(edit));
}

void TtbStatici::CptExit() {
    // Dm1996InForce chooses which of the two fields is read and committed.
    EditExit(OptionEdit::Cpt, Dm1996InForce() ? Cpt96 : Cpt);
}

void TtbStatici::ChkParzClick() { CommitShearPartialisation(ChkParz->isChecked()); }
void TtbStatici::ChkSloClick() { CommitLimitStateBox(0, ChkSlo->isChecked()); }
void TtbStatici::ChkSldClick() { CommitLimitStateBox(1, ChkSld->isChecked()); }
void TtbStatici::ChkSlvClick() { CommitLimitStateBox(2, ChkSlv->isChecked()); }
void TtbStatici::ChkSlcClick() { CommitLimitStateBox(3, ChkSlc->isChecked()); }
void TtbStatici::CmbAccChange() { CommitPushoverDistribution(CmbAcc->currentIndex()); }
void TtbStatici::CmbNuovoChange() { CommitNewBuilding(CmbNuovo->currentIndex()); }
void TtbStatici::CmbNuovo96Change() { CommitNewBuilding(CmbNuovo96->currentIndex()); }
void TtbStatici::CmbLicoChange() { CommitKnowledgeLevel(CmbLico->currentIndex()); }

void TtbStatici::FormDeactivate() {
    // Nothing is committed once tbStatici is null.
    if (!tbStatici) return;
    CommitBatch batch(*this);
    EditExit(OptionEdit::Rsn, Rsn);
    EditExit(OptionEdit::Ra1, Ra1);
    EditExit(OptionEdit::Ra2, Ra2);
    // Rsn, Ra1, Ra2 and the Cpt field of the code in force are committed under both codes, before
    // the branch.
    CptExit();
    // Under D.M. 1996 only Dmax, as the Dimx option, and Dmin follow, and the early return keeps
    // the NTC 2008 edits, hidden then, from being committed.
    if (Dm1996InForce()) {
        EditExit(OptionEdit::Dimx, Dmax);
        EditExit(OptionEdit::Dmin, Dmin);
        return;
    }
    // Each entry of kNtc08Commits is found through m_edits. Dmin is not in the list, so under NTC
    // 2008 it is committed only when the user leaves it.
    for (OptionEdit e : kNtc08Commits) EditExit(e, Edit(e));
}

void ShowAnalysisOptionsWindow() {
    if (tbStatici) BringToFront(tbStatici);
    else (new TtbStatici)->ShowForm();
    // commandsDirty is set whether the window was raised or created.
    commandsDirty = true;
}
