/*
 * Builds the report composer: one check box per report section, set out in groups on a grid, with
 * a level list and buttons for defaults, reset, preview and RTF file. Two tables pair every box
 * with its uint8_t flag in calcReport->sections. PlainBoxes holds the boxes that are always
 * offered, and ResultBoxes those that ReportSectionOffered gates. LoadCheckBoxes copies the flags
 * into the boxes when a refresh is requested, and FormDeactivate copies them back and turns the
 * level box into reportLevels. Preview and RTF export both store first, so they work on what the
 * boxes show.
 */
#include "output/FtbStampaTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>
#include <vector>

#include "model/Ueedf.h"
#include "output/FtbPreviewTab.h"
#include "output/Unrel.h"
#include "output/Uoutput.h"
#include "platform/Pdialogs.h"
#include "platform/Ppageprinter.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

// kLevelsName is also the title id of the level group, and kLevelWord is the same id the drawing
// composer uses for its level word.
constexpr int kLevelsName = 51158, kLevelWord = 62324;
using Flag = uint8_t ReportSections::*;

// The tooltip is set only for a non-zero hint id.
QCheckBox* Box(int textId, int hintId = 0) {
    auto* box = new QCheckBox(WindowStr(textId));
    if (hintId) box->setToolTip(WindowStr(hintId));
    return box;
}

// Widgets fill the grid row by row: with 12 widgets in 3 columns, widget i goes to row i / 3,
// column i % 3, giving four rows.
QGroupBox* Group(int titleId, const std::vector<QWidget*>& widgets, int columns) {
    auto* group = new QGroupBox(WindowStr(titleId));
    auto* grid = new QGridLayout(group);
    for (size_t i = 0; i < widgets.size(); ++i)
        grid->addWidget(widgets[i], int(i) / columns, int(i) % columns);
    return group;
}

} // namespace

TtbStampaTab::TtbStampaTab() : PForm(PFormStyle::MdiChild, &tbStampaTab) {
    setWindowTitle(WindowStr(51150));
    SetGuideTopic(this, GuideTopic::Report);
    // Each entry names the member to fill, its caption id and a tooltip id, with 0 meaning none;
    // the data-table boxes all share kDataHint.
    struct BoxText {
        QCheckBox* TtbStampaTab::*box;
        int text, hint;
    };
    constexpr int kDataHint = 51164;
    static const BoxText boxes[] = {
        {&TtbStampaTab::ChkRel, 51170, 0},
        {&TtbStampaTab::ChkLeg, 51171, 0},
        {&TtbStampaTab::ChkSom, 51172, 0},
        {&TtbStampaTab::ChkGen, 51173, kDataHint},
        {&TtbStampaTab::ChkLiv, 51174, kDataHint},
        {&TtbStampaTab::ChkNod, 51175, kDataHint},
        {&TtbStampaTab::ChkMur, 51176, kDataHint},
        {&TtbStampaTab::ChkPan, 51177, kDataHint},
        {&TtbStampaTab::ChkSol, 51178, kDataHint},
        {&TtbStampaTab::ChkFnd, 51179, kDataHint},
        {&TtbStampaTab::ChkImp, 51180, kDataHint},
        {&TtbStampaTab::ChkApr, 51181, kDataHint},
        {&TtbStampaTab::ChkCor, 51182, kDataHint},
        {&TtbStampaTab::ChkTir, 51183, kDataHint},
        {&TtbStampaTab::ChkRip, 51184, kDataHint},
        {&TtbStampaTab::ChkPar, 51185, 0},
        {&TtbStampaTab::ChkTrt, 51186, 0},
        {&TtbStampaTab::ChkSet, 51187, 0},
        {&TtbStampaTab::ChkForzeSis, 51188, 0},
        {&TtbStampaTab::ChkVerPsh, 51189, 0},
        {&TtbStampaTab::ChkValoriSis, 51190, 0},
        {&TtbStampaTab::ChkVerFnd, 51191, 51201},
        {&TtbStampaTab::ChkVerPreFlexStaTrs, 51192, 51202},
        {&TtbStampaTab::ChkVerPreFlexSisTrs, 51193, 51203},
        {&TtbStampaTab::ChkVerPreFlexStaLng, 51194, 51204},
        {&TtbStampaTab::ChkVerTaglioStaLng, 51195, 51205},
        {&TtbStampaTab::ChkVerRib, 51196, 51206},
        {&TtbStampaTab::ChkVerTir, 51197, 51207},
        {&TtbStampaTab::ChkMiglioramento, 51198, 0},
        {&TtbStampaTab::ChkQuadroVer, 51199, 0},
        {&TtbStampaTab::ChkVulnerabilita, 51200, 0}};
    // Every box member is created through its pointer-to-member before the groups below place it.
    for (const BoxText& b : boxes) this->*b.box = Box(b.text, b.hint);
    BtnDefault = new QPushButton(WindowStr(51160));
    BtnAzzera = new QPushButton(WindowStr(51161));
    EditLiv = NewExitEdit(this, [this] { EditLivExit(); });
    BtnPrw = new QToolButton;
    BtnPrw->setText(WindowStr(51162));
    BtnRtf = new QToolButton;
    BtnRtf->setText(WindowStr(51163));

    auto* layout = new QGridLayout(this);
    // The data group spans columns 1-2 of row 0, and the checks group in row 2 spans all three
    // columns in two sub-columns.
    layout->addWidget(Group(51151, {ChkRel, ChkLeg, ChkSom}, 1), 0, 0);
    layout->addWidget(Group(51152,
                            {ChkGen, ChkLiv, ChkNod, ChkMur, ChkPan, ChkSol, ChkFnd, ChkImp,
                             ChkApr, ChkCor, ChkTir, ChkRip},
                            3),
                      0, 1, 1, 2);
    layout->addWidget(Group(51153, {ChkPar, ChkTrt, ChkSet}, 1), 1, 0);
    layout->addWidget(Group(51154, {ChkForzeSis, ChkVerPsh, ChkValoriSis}, 1), 1, 1);
    layout->addWidget(Group(51156, {ChkMiglioramento, ChkQuadroVer, ChkVulnerabilita}, 1), 1, 2);
    layout->addWidget(Group(51155,
                            {ChkVerFnd, ChkVerPreFlexStaTrs, ChkVerPreFlexSisTrs,
                             ChkVerPreFlexStaLng, ChkVerTaglioStaLng, ChkVerRib, ChkVerTir},
                            2),
                      2, 0, 1, 3);
    layout->addWidget(Group(51157, {BtnDefault, BtnAzzera}, 2), 3, 0);
    layout->addWidget(Group(51158, {EditLiv}, 1), 3, 1);
    layout->addWidget(Group(51159, {BtnPrw, BtnRtf}, 2), 3, 2);

    connect(BtnDefault, &QPushButton::clicked, this, [this] { BtnDefaultClick(); });
    connect(BtnAzzera, &QPushButton::clicked, this, [this] { BtnAzzeraClick(); });
    connect(BtnPrw, &QToolButton::clicked, this, [this] { BtnPrwClick(); });
    connect(BtnRtf, &QToolButton::clicked, this, [this] { BtnRtfClick(); });
    // Each activation may reload the boxes, and each deactivation writes them back to the report
    // sections.
    WatchActivation(this, [this](bool active) {
        if (active)
            FormActivate();
        else
            FormDeactivate();
    });
    // The refresh is posted here and served at once by FormActivate, which also clears it.
    tag = 0;
    PostFormRequest(this, rqRefresh);
    EditLiv->clear();
    FormActivate();
    // Inside the main window's frame the window would otherwise keep the size it had before
    // its controls were added.
    FitToContents(this);
}

namespace {

// Check boxes that always show their flag.
std::vector<std::pair<QCheckBox*, Flag>> PlainBoxes(TtbStampaTab& w) {
    // Each of the 31 boxes appears in exactly one of PlainBoxes and ResultBoxes, so loading or
    // storing through both lists touches every box once.
    return {{w.ChkRel, &ReportSections::introText}, {w.ChkLeg, &ReportSections::legends},
            {w.ChkSom, &ReportSections::summary},   {w.ChkGen, &ReportSections::gen},
            {w.ChkLiv, &ReportSections::liv},       {w.ChkNod, &ReportSections::nod},
            {w.ChkPan, &ReportSections::pan},       {w.ChkSol, &ReportSections::sol},
            {w.ChkTir, &ReportSections::tir},       {w.ChkMur, &ReportSections::mur},
            {w.ChkFnd, &ReportSections::fnd},       {w.ChkImp, &ReportSections::imp},
            {w.ChkApr, &ReportSections::apr},       {w.ChkCor, &ReportSections::cor},
            {w.ChkRip, &ReportSections::rip},       {w.ChkQuadroVer, &ReportSections::globalChecks},
            {w.ChkMiglioramento, &ReportSections::seismicImprovement}};
}

// Check boxes offered only with the analysis model or the results.
std::vector<std::pair<QCheckBox*, Flag>> ResultBoxes(TtbStampaTab& w) {
    return {{w.ChkPar, &ReportSections::par},
            {w.ChkTrt, &ReportSections::trt},
            {w.ChkSet, &ReportSections::set},
            {w.ChkVulnerabilita, &ReportSections::vulnerability},
            {w.ChkVerFnd, &ReportSections::fndSoil},
            {w.ChkVerPreFlexStaTrs, &ReportSections::staticTransBending},
            {w.ChkVerPreFlexStaLng, &ReportSections::staticLongBending},
            {w.ChkVerTaglioStaLng, &ReportSections::staticLongShear},
            {w.ChkVerRib, &ReportSections::overturning},
            {w.ChkVerTir, &ReportSections::tieStress},
            {w.ChkVerPreFlexSisTrs, &ReportSections::seismicTransBending},
            {w.ChkForzeSis, &ReportSections::seismicMasses},
            {w.ChkVerPsh, &ReportSections::pushoverCheck},
            {w.ChkValoriSis, &ReportSections::segmentLimits}};
}

} // namespace

void TtbStampaTab::LoadCheckBoxes() {
    const ReportSections& s = calcReport->sections;
    for (auto& [box, flag] : PlainBoxes(*this)) {
        // These boxes are always clickable and show their stored flag.
        box->setEnabled(true);
        ShowChoice(box, true, s.*flag);
    }
    // A box that cannot be ticked is shown unticked, so that no section is asked for without
    // the data it prints; the choice it had stays for when the data are there again.
    for (auto& [box, flag] : ResultBoxes(*this)) {
        const bool offered = ReportSectionOffered(flag);
        box->setEnabled(offered);
        ShowChoice(box, offered, s.*flag);
    }
}

void TtbStampaTab::FormActivate() {
    // A pending refresh is served once; posting rqNone clears it, so later activations do not
    // reload until another refresh is posted.
    if (FormRequestCode(tag) == rqRefresh) LoadCheckBoxes();
    PostFormRequest(this, rqNone);
}

void TtbStampaTab::OnRequest(int request) {
    // A refresh delivered while the window is open reloads the boxes at once; other requests go to
    // PForm.
    if (request == rqRefresh)
        LoadCheckBoxes();
    else
        PForm::OnRequest(request);
}

void TtbStampaTab::FormDeactivate() {
    ReportSections& s = calcReport->sections;
    for (auto& [box, flag] : PlainBoxes(*this)) s.*flag = TakeChoice(box, s.*flag);
    for (auto& [box, flag] : ResultBoxes(*this)) s.*flag = TakeChoice(box, s.*flag);
    // trv has no box of its own; every store sets it from the ChkCor flag.
    s.trv = s.cor;
    // The level box is read before reportLevels is built from the list.
    EditLivExit();
    // A level at or beyond livCount gets 0, even if the list holds it.
    for (int l = 0; l < 12; ++l)
        reportLevels[size_t(l)] = l < modelCounts.livCount && RangeListContains(levels, l) ? 1 : 0;
}

void TtbStampaTab::EditLivExit() {
    // Read whole, as the drawing composer's boxes are: an emptied box is no level.
    EditLiv->setText(FromCp1252(TakeRangeList(kLevelsName, kLevelWord, EditText(EditLiv),
                                              EditLiv->isModified(), 0,
                                              modelCounts.livCount - 1, levels)));
}

void TtbStampaTab::BtnDefaultClick() {
    // Every chapter the composer offers now, by the rule that offers it, and no other.
    ReportSections& s = calcReport->sections;
    for (auto& [box, flag] : PlainBoxes(*this))
        s.*flag = ReportSectionOffered(flag);
    for (auto& [box, flag] : ResultBoxes(*this))
        s.*flag = ReportSectionOffered(flag);
    // The "*" becomes a level list only when the box is next read.
    EditLiv->setText("*");
    // Posting a refresh and then activating reloads the boxes from the new flags at once and
    // clears the request.
    PostFormRequest(this, rqRefresh);
    FormActivate();
}

void TtbStampaTab::BtnAzzeraClick() {
    ReportSections& s = calcReport->sections;
    // trv is saved across the reset, although the next store sets it from cor again.
    const uint8_t trv = s.trv;
    s = ReportSections{};
    s.trv = trv;
    // Only the text is cleared here; levels follows at the next read of the box.
    EditLiv->clear();
    PostFormRequest(this, rqRefresh);
    FormActivate();
}

void TtbStampaTab::BtnPrwClick() {
    // Stores the boxes and levels first, so the preview prints what is shown.
    FormDeactivate();
    RunReportPreview();
}

void TtbStampaTab::BtnRtfClick() {
    PFileDialog dialog;
    dialog.save = true;
    dialog.title = LoadStr(51150);
    dialog.filters = {{ToCp1252(WindowStr(51165)), "*.rtf"}};
    dialog.defaultExt = "rtf";
    // A cancelled dialog returns before anything is stored.
    if (!RunFileDialog(dialog)) return;
    FormDeactivate();
    cRelazione& report = *calcReport;
    // The sheet metrics are taken before the long work starts.
    const PrinterMetrics printer = ReportSheetMetrics();
    std::string reason;
    bool written = false;
    // Written away from the user-interface thread, which keeps the meter painted.
    RunLongWork([&] {
        written = report.WriteRtfFile(
            dialog.fileName, printer, [&report] { report.WriteOfferedReport(); }, &reason);
    });
    if (!written)
        ShowWriteFailure(LoadStr(51150), dialog.fileName, reason);
    else
        statusText = FillText(LoadStr(51166), {Utf8ToCp1252(dialog.fileName)});
}

void ShowReportComposer() {
    // An open composer is only brought forward; no refresh is posted, unlike the drawing composer.
    if (tbStampaTab) {
        BringToFront(tbStampaTab);
        return;
    }
    (new TtbStampaTab)->ShowForm();
}
