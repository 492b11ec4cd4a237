/*
 * Builds and runs the drawing composer, which holds, for each drawing family, a check box and a
 * scale, plus level and wall lists, eleven checks and four limit states, with buttons that
 * preview, print or export. LoadControls copies the shared settings (drawFamilyFlags,
 * drawScaleIndex, selection) into the controls, and StoreControls copies them back. StoreControls
 * first reads the four list boxes into RangeLists and then turns those into per-level and per-wall
 * flags. A refresh posted in tag is served at the next activation, and each deactivation stores
 * the controls unless the window is closing. Run stores, then hands selection to the drawing
 * preview window, which shows it, prints every page or exports DXF.
 */
#include "output/FtbStampaDis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "output/FtbPagDis.h"
#include "output/FtbPreviewDis.h"
#include "output/FtbPreviewTab.h"
#include "output/Uoutput.h"
#include "platform/Pprinter.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/FtbOpzioni.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

// String ids; an unnumbered entry is one past the entry before it, so the eleven check captions
// from sCheck0 end at 57875, just before sSlo, and the four limit-state captions end just before
// sDefault.
enum : int {
    sCaption = 23755,
    sPiante = 57856,
    sScale = 57862,
    sLevels,
    sWalls,
    sCheck0,
    sSlo = 57876,
    sDefault = 57880,
    sReset,
    sPreview,
    sPrint,
    sDxf,
    sOptions0,
    sSheetOptions = 57891,
    sPlanLevels,
    sSeismicLevels,
    sCheckLevels,
    sWallList,
    sLevelWord = 62324,
    sWallWord
};

// Levels in the model, clamped to 0..12 because each per-level selection holds twelve slots; the
// level lists run from 0 to LevelCount() - 1.
int LevelCount() {
    return std::clamp<int>(modelCounts.livCount, 0, 12);
}
// Walls are numbered from 1, so a negative count is taken as no walls.
int WallCount() {
    return std::max<int>(modelCounts.parCount, 0);
}

} // namespace

TtbStampaDis::TtbStampaDis() : TtbSettingsForm(&tbStampaDis) {
    setWindowTitle(Str(sCaption));
    SetGuideTopic(GuideTopic::Sheets);
    auto* layout = new QVBoxLayout(this);
    // One group box per family, in the families' order, down two columns: one column would be
    // taller than the frame of a main window at its first size.
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    const std::array<QVBoxLayout*, 2> column = {new QVBoxLayout, new QVBoxLayout};
    for (QVBoxLayout* c : column) columns->addLayout(c);
    // Rounded up so that f / kPerColumn is only ever 0 or 1: with six families it is 3, families
    // 0-2 go to the left column and 3-5 to the right.
    constexpr int kPerColumn = (dfCount + 1) / 2;
    std::array<QGroupBox*, dfCount> boxes{};
    for (int f = 0; f < dfCount; ++f) {
        // Family titles are consecutive ids from sPiante, in family order.
        QGroupBox* box = NewBox(static_cast<int>(sPiante) + f);
        auto* family = new QCheckBox;
        auto* scale = new QComboBox;
        for (int32_t d : drawScaleDenominators)
            scale->addItem("1/" + QString::number(d));
        AddRow(box, family, new QLabel(Str(sScale)), scale);
        familyBoxes[static_cast<size_t>(f)] = family;
        scaleBoxes[static_cast<size_t>(f)] = scale;
        boxes[static_cast<size_t>(f)] = box;
        column[static_cast<size_t>(f / kPerColumn)]->addWidget(box);
    }
    for (QVBoxLayout* c : column) c->addStretch();
    // The named members alias the array entries, so both reach the same controls.
    ChkPia = familyBoxes[dfPlans], ChkDom = familyBoxes[dfDomains];
    ChkImpS = familyBoxes[dfSeismic], ChkImpV = familyBoxes[dfVerif];
    ChkPar = familyBoxes[dfWalls], ChkPath = familyBoxes[dfPushover];
    CbScalaPia = scaleBoxes[dfPlans], CbScalaDom = scaleBoxes[dfDomains];
    CbScalaImpS = scaleBoxes[dfSeismic], CbScalaImpV = scaleBoxes[dfVerif];
    CbScalaPar = scaleBoxes[dfWalls], CbScalaPath = scaleBoxes[dfPushover];

    // Each list box re-reads its list when the user leaves it, so the text shown is the list kept.
    EditLivPia = NewEdit([this] { EditLivPiaExit(); });
    EditLivImpS = NewEdit([this] { EditLivImpSExit(); });
    EditLivImpV = NewEdit([this] { EditLivImpVExit(); });
    EditPar = NewEdit([this] { EditParExit(); });
    AddRow(boxes[dfPlans], sLevels, EditLivPia);
    AddRow(boxes[dfSeismic], sLevels, EditLivImpS);
    AddRow(boxes[dfVerif], sLevels, EditLivImpV);
    AddRow(boxes[dfWalls], sWalls, EditPar);
    auto* limits = new QWidget;
    auto* limitRow = new QHBoxLayout(limits);
    for (int j = 0; j < 4; ++j) {
        limitBoxes[static_cast<size_t>(j)] = new QCheckBox(Str(sSlo + j));
        limitRow->addWidget(limitBoxes[static_cast<size_t>(j)]);
    }
    AddWideRow(boxes[dfSeismic], limits);
    auto* checks = new QWidget;
    auto* checkGrid = new QGridLayout(checks);
    // Check i goes to row i / 2, column i % 2, so the eleventh check sits alone in row 5.
    for (int i = 0; i < 11; ++i) {
        checkBoxes[static_cast<size_t>(i)] = new QCheckBox(Str(sCheck0 + i));
        checkGrid->addWidget(checkBoxes[static_cast<size_t>(i)], i / 2, i % 2);
    }
    AddWideRow(boxes[dfVerif], checks);

    auto* buttons = new QHBoxLayout;
    // The helper captures buttons by reference, which holds because it is called only inside the
    // constructor.
    auto button = [&](int caption, std::function<void()> click) {
        auto* b = new QPushButton(Str(caption), this);
        connect(b, &QPushButton::clicked, this, std::move(click));
        buttons->addWidget(b);
        return b;
    };
    BtnSelezione = button(sDefault, [this] { BtnSelezioneClick(); });
    BtnAzzera = button(sReset, [this] { BtnAzzeraClick(); });
    btnPreview = button(sPreview, [this] { btnPreviewClick(); });
    btnPrint = button(sPrint, [this] { btnPrintClick(); });
    BtnEsportaDxf = button(sDxf, [this] { BtnEsportaDxfClick(); });
    layout->addLayout(buttons);

    // A refresh is pending until the window is first activated.
    tag = 0;
    // The request code lives in the low five bits of tag, where FormActivate looks for it.
    PostFormRequest(this, rqRefresh);
    LoadControls();
    FitToContents();
}

void TtbStampaDis::FormActivate() {
    // A posted refresh is served once, and only the request bits are cleared; the rest of tag is
    // kept.
    if ((tag & 31) == rqRefresh) {
        LoadControls();
        tag &= ~31;
    }
}

void TtbStampaDis::FormDeactivate() {
    // After OnClose, the controls are no longer written back into the shared settings.
    if (!m_closing) StoreControls();
}

void TtbStampaDis::OnClose() { m_closing = true; }

void TtbStampaDis::LoadControls() {
    const bool walls = modelState[3] != 0;
    const bool analysed = modelState[6] != 0;
    const bool seismic = analysed && SeismicZone() != 0;
    // Per family, in DrawFamily order, enabled decides whether the box can be clicked, and allowed
    // together with enabled is what ShowChoice is told is offered. For example, family 0 is always
    // clickable but is offered only when walls is true.
    const bool enabled[dfCount] = {true, seismic, seismic, analysed, walls, seismic};
    const bool allowed[dfCount] = {walls, seismic, seismic, analysed, walls, walls};
    for (int f = 0; f < dfCount; ++f) {
        const size_t i = static_cast<size_t>(f);
        familyBoxes[i]->setEnabled(enabled[f]);
        ShowChoice(familyBoxes[i], allowed[f] && enabled[f], drawFamilyFlags[i]);
        // A stored index outside 0..8 is brought inside before it selects a scale.
        scaleBoxes[i]->setCurrentIndex(
            std::clamp(drawScaleIndex[static_cast<size_t>(DrawFamilyScaleEntry(f))], 0, 8));
    }
    for (size_t i = 0; i < checkBoxes.size(); ++i)
        checkBoxes[i]->setChecked(selection.checks[i] != 0);
    for (size_t j = 0; j < limitBoxes.size(); ++j)
        limitBoxes[j]->setChecked(selection.limitStates[j] != 0);
}

void TtbStampaDis::ReadList(QLineEdit* edit, int nameId, int min, int max, int itemId,
                            RangeList& list) {
    // TakeRangeList parses the text within min..max into list and returns the text to show, which
    // replaces what was typed.
    SetPlainText(edit, TakeRangeList(nameId, itemId, Text(edit), Modified(edit), min, max, list));
}

void TtbStampaDis::ParseLevels(QLineEdit* edit, int nameId, RangeList& list) {
    // With no levels the range is 0..-1, so no level can be kept.
    ReadList(edit, nameId, 0, LevelCount() - 1, sLevelWord, list);
}

void TtbStampaDis::EditLivPiaExit() {
    ParseLevels(EditLivPia, sPlanLevels, planList);
}
void TtbStampaDis::EditLivImpSExit() {
    ParseLevels(EditLivImpS, sSeismicLevels, seismicList);
}
void TtbStampaDis::EditLivImpVExit() {
    ParseLevels(EditLivImpV, sCheckLevels, checkList);
}
void TtbStampaDis::EditParExit() {
    ReadList(EditPar, sWallList, 1, WallCount(), sWallWord, wallList);
}

void TtbStampaDis::StoreControls() {
    // Every box that does not read is told, not only the last.
    const TypedValueRound round;
    for (int f = 0; f < dfCount; ++f) {
        const size_t i = static_cast<size_t>(f);
        drawFamilyFlags[i] = TakeChoice(familyBoxes[i], drawFamilyFlags[i]);
        drawScaleIndex[static_cast<size_t>(DrawFamilyScaleEntry(f))] =
            std::max(0, scaleBoxes[i]->currentIndex());
    }
    // The lists are read again before they become flags below, so text typed into a box not yet
    // left still counts.
    EditLivPiaExit();
    EditLivImpSExit();
    EditLivImpVExit();
    EditParExit();
    // A level at or beyond LevelCount() is never selected, even if a list still holds it.
    for (int l = 0; l < 12; ++l) {
        const size_t i = static_cast<size_t>(l);
        const bool inModel = l < LevelCount();
        selection.planLevels[i] = inModel && RangeListContains(planList, l);
        selection.seismicLevels[i] = inModel && RangeListContains(seismicList, l);
        selection.checkLevels[i] = inModel && RangeListContains(checkList, l);
    }
    // Indexed by wall number, with slot 0 unused: with 5 walls the vector has 6 entries and only
    // 1..5 can be set.
    selection.walls.assign(static_cast<size_t>(WallCount()) + 1, 0);
    for (int w = 1; w <= WallCount(); ++w)
        selection.walls[static_cast<size_t>(w)] = RangeListContains(wallList, w);
    for (size_t i = 0; i < checkBoxes.size(); ++i)
        selection.checks[i] = checkBoxes[i]->isChecked() ? 1 : 0;
    for (size_t j = 0; j < limitBoxes.size(); ++j)
        selection.limitStates[j] = limitBoxes[j]->isChecked() ? 1 : 0;
}

void TtbStampaDis::BtnSelezioneClick() {
    // Every level and every wall; none in a project that has none.
    auto every = [](int first, int last) {
        // every(0, 4) gives "0 .. 4"; every(0, -1), for a model with no levels, leaves the box
        // empty.
        return last < first ? std::string() : std::to_string(first) + " .. " + std::to_string(last);
    };
    for (QLineEdit* e : {EditLivPia, EditLivImpS, EditLivImpV})
        SetPlainText(e, every(0, LevelCount() - 1));
    SetPlainText(EditPar, every(1, WallCount()));
    selection.checks.fill(1);
    // The first and third limit states follow Ntc2008InForce, the second is always ticked and the
    // fourth keeps its value.
    const uint8_t ntc = Ntc2008InForce() ? 1 : 0;
    selection.limitStates[0] = ntc;
    selection.limitStates[1] = 1;
    selection.limitStates[2] = ntc;
    drawFamilyFlags.fill(1);
    // The list texts become lists only when the boxes are read again, at their exit or in
    // StoreControls.
    LoadControls();
}

void TtbStampaDis::BtnAzzeraClick() {
    for (QLineEdit* e : {EditLivPia, EditLivImpS, EditLivImpV, EditPar})
        SetPlainText(e, "");
    // Clearing the lists along with the boxes keeps a later store from bringing back old levels or
    // walls.
    planList = seismicList = checkList = wallList = RangeList{};
    selection = SheetSelection{};
    drawFamilyFlags.fill(0);
    LoadControls();
}

void TtbStampaDis::Run(int mode) {
    // Stores first, so the preview works on what the window shows.
    StoreControls();
    ShowMeter(LoadStr(sCaption));
    StepMeter(-2);
    // The sheets take the drawings' own orientation (NewSheet), the one last chosen for them.
    dxfExportRequested = mode == 2 ? 1 : 0;
    // An open preview window is reused; otherwise one is made for this selection.
    auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
    if (!preview) preview = new TtbDprw(selection);
    // DXF export uses output mode 3 and ticks the preview's DXF box; preview and print use mode 2.
    preview->outputMode = mode == 2 ? 3 : 2;
    preview->ChkDxf->setChecked(mode == 2);
    // Preview is shown modal with the meter hidden, while print and export run every page at once
    // and then close the preview.
    if (mode == 0) {
        ShowMeter("");
        preview->setWindowModality(Qt::ApplicationModal);
        preview->ShowForm();
    } else {
        preview->BtnStampaTutteClick();
        ShowMeter("");
        preview->close();
    }
    // A later preview draws its pages again.
    dxfExportRequested = 0;
    ShowMeter("");
}

void TtbStampaDis::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Menu entry i, captioned sOptions0 + i, opens the options of kind kinds[i]; for example, the
    // second entry opens kind 5.
    static constexpr int kinds[6] = {0, 5, 6, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const int kind = kinds[i];
        menu.addAction(Str(sOptions0 + i), this, [kind] { ShowDrawOptions(kind); });
    }
    menu.addSeparator();
    menu.addAction(Str(sSheetOptions), this, [] { ShowDrawPageSetupWindow(); });
    menu.exec(event->globalPos());
}

void ShowDrawingComposer() {
    if (tbStampaDis) {
        // An open composer gets a refresh, so its next activation reloads the controls from the
        // settings.
        PostFormRequest(tbStampaDis, rqRefresh);
        BringToFront(tbStampaDis);
        return;
    }
    (new TtbStampaDis)->ShowForm();
}
