/*
 * Builds the tool window that edits the global reportPageSetup: four margins, orientation, font
 * face and size, and RTF tables or tab stops. Each control writes straight into reportPageSetup on
 * its own signal. It wraps the change in a SavedBlockWatch and then calls FollowReportPageSetup.
 * FormActivate copies the setup into the controls, and m_loading keeps the radio's toggle from
 * writing back meanwhile. FormActivate runs at construction, on every activation and from
 * ShowReportPageSetup. FormDeactivate commits every control, so text left in a field without an
 * exit event is still stored.
 */
#include "output/FtbPagTab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/FtbPreviewTab.h"
#include "output/Uoutput.h"
#include "platform/Pqt.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"
#include "shell/Uwatch.h"

namespace {

// kTopName names the top margin, and EditExit uses kTopName + 1 to + 3 for the bottom, left and
// right margins.
constexpr int kTopName = 61260, kFontSizeName = 61266, kMillimetres = 61295;

// Commits an edit into a whole-number field held within lo..hi, telling what became of the
// text, and shows the stored value again.
void ClampedExit(QLineEdit* edit, int16_t& field, int nameId, int16_t lo, int16_t hi,
                 int unitId = 0) {
    // Nothing is committed when the text equals the stored number; for example, field 20 with text
    // "20" leaves the setting alone.
    if (EditText(edit) != std::to_string(field))
        CommitWholeSetting(field,
                           {SettingName(nameId), double(lo), double(hi), true, 0,
                            unitId ? SettingName(unitId) : std::string()},
                           EditText(edit));
    // Rewritten whether or not the commit took the text, so the field always ends showing what is
    // stored.
    edit->setText(QString::number(field));
}

} // namespace

TtbPagTab::TtbPagTab()
    : PForm(PFormStyle::ToolWindow, &tbPagTab), EditMsup(NewExitEdit(this, [this] { EditExit(); })),
      EditMinf(NewExitEdit(this, [this] { EditExit(); })),
      EditMsin(NewExitEdit(this, [this] { EditExit(); })),
      EditMdes(NewExitEdit(this, [this] { EditExit(); })),
      EditChSize(NewExitEdit(this, [this] { EditChSizeExit(); })), CmbVdir(new QComboBox),
      CmbFont(new QComboBox), RadBtnTable(new QRadioButton(WindowStr(51119))),
      RadBtnTabul(new QRadioButton(WindowStr(51120))),
      BtnDefault(new QPushButton(WindowStr(51121))) {
    setWindowTitle(WindowStr(51100));
    SetCloseOnlyFrame();
    SetGuideTopic(this, GuideTopic::Report);

    auto* margins = new QGroupBox(WindowStr(51101));
    auto* marginRows = new QFormLayout(margins);
    const std::pair<QLineEdit*, int> marginEdits[] = {
        {EditMsup, 51106}, {EditMinf, 51107}, {EditMsin, 51106}, {EditMdes, 51107}};
    // Each edit pairs with its tooltip: top and left use 51106, bottom and right use 51107.
    for (int i = 0; i < 4; ++i) {
        marginEdits[i].first->setToolTip(WindowStr(marginEdits[i].second));
        marginEdits[i].first->setMaximumWidth(48);
        // Row labels are consecutive ids 51102 to 51105, in the order top, bottom, left, right.
        marginRows->addRow(WindowStr(51102 + i), marginEdits[i].first);
    }
    auto* orientation = new QGroupBox(WindowStr(51108));
    auto* orientationRows = new QFormLayout(orientation);
    CmbVdir->addItems({WindowStr(51111), WindowStr(51112)});
    CmbVdir->setToolTip(WindowStr(51110));
    orientationRows->addRow(WindowStr(51109), CmbVdir);
    auto* font = new QGroupBox(WindowStr(51113));
    auto* fontRows = new QFormLayout(font);
    for (const char* face : fontFaceNames) CmbFont->addItem(QString::fromLatin1(face));
    CmbFont->setToolTip(WindowStr(51115));
    EditChSize->setToolTip(WindowStr(51117));
    EditChSize->setMaximumWidth(48);
    fontRows->addRow(WindowStr(51114), CmbFont);
    fontRows->addRow(WindowStr(51116), EditChSize);
    auto* rtf = new QGroupBox(WindowStr(51118));
    auto* rtfRows = new QVBoxLayout(rtf);
    auto* group = new QButtonGroup(this);
    group->addButton(RadBtnTable);
    group->addButton(RadBtnTabul);
    rtfRows->addWidget(RadBtnTable);
    rtfRows->addWidget(RadBtnTabul);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(margins), static_cast<QWidget*>(orientation),
                       static_cast<QWidget*>(font), static_cast<QWidget*>(rtf),
                       static_cast<QWidget*>(BtnDefault)})
        layout->addWidget(w);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmbFont, &QComboBox::activated, this, [this] { CmbFontChange(); });
    connect(CmbVdir, &QComboBox::activated, this, [this] { CmbVdirChange(); });
    // Only RadBtnTable is connected. Checking RadBtnTabul unchecks it in the group, so either
    // choice fires this.
    connect(RadBtnTable, &QRadioButton::toggled, this, [this] { RadBtnTableClick(); });
    connect(BtnDefault, &QPushButton::clicked, this, [this] { BtnDefaultClick(); });
    WatchActivation(this, [this](bool active) {
        if (active)
            FormActivate();
        else
            FormDeactivate();
    });
    FormActivate();
}

void TtbPagTab::FormActivate() {
    const ReportPageSetup& p = reportPageSetup;
    // setChecked below emits toggled, and RadBtnTableClick would otherwise store a half-loaded
    // choice. setCurrentIndex does not emit activated, so the combos need no guard.
    m_loading = true;
    EditMsup->setText(QString::number(p.marginTop));
    EditMinf->setText(QString::number(p.marginBottom));
    EditMsin->setText(QString::number(p.marginLeft));
    EditMdes->setText(QString::number(p.marginRight));
    CmbFont->setCurrentIndex(p.fontIndex);
    // Combo index 1 is portrait and 0 is landscape, matching CmbVdirChange.
    CmbVdir->setCurrentIndex(p.portrait ? 1 : 0);
    EditChSize->setText(QString::number(p.fontSize));
    (p.rtfTables ? RadBtnTable : RadBtnTabul)->setChecked(true);
    m_loading = false;
}

void TtbPagTab::FormDeactivate() {
    // One round is held across all five commits below.
    const TypedValueRound round;
    CmbFontChange();
    CmbVdirChange();
    RadBtnTableClick();
    EditChSizeExit();
    EditExit();
}

void TtbPagTab::CmbFontChange() {
    const SavedBlockWatch watch(reportPageSetup);
    // currentIndex is -1 when nothing is selected, and the stored index is then kept.
    if (CmbFont->currentIndex() >= 0) reportPageSetup.fontIndex = int16_t(CmbFont->currentIndex());
    FollowReportPageSetup();
}

void TtbPagTab::CmbVdirChange() {
    const SavedBlockWatch watch(reportPageSetup);
    if (CmbVdir->currentIndex() >= 0) reportPageSetup.portrait = CmbVdir->currentIndex() == 1;
    FollowReportPageSetup();
}

void TtbPagTab::RadBtnTableClick() {
    const SavedBlockWatch watch(reportPageSetup);
    // Stores 1 for RadBtnTable and 0 for tab stops.
    if (!m_loading) reportPageSetup.rtfTables = RadBtnTable->isChecked() ? 1 : 0;
    FollowReportPageSetup();
}

void TtbPagTab::EditChSizeExit() {
    const SavedBlockWatch watch(reportPageSetup);
    // The font size is held to 7..12 and has no unit.
    ClampedExit(EditChSize, reportPageSetup.fontSize, kFontSizeName, 7, 12);
    FollowReportPageSetup();
}

void TtbPagTab::EditExit() {
    ReportPageSetup& p = reportPageSetup;
    const SavedBlockWatch watch(p);
    const TypedValueRound round;
    // The ranges differ by margin: top 20..40 mm, bottom 25..40 mm, left and right 10..40 mm.
    ClampedExit(EditMsup, p.marginTop, kTopName, 20, 40, kMillimetres);
    ClampedExit(EditMinf, p.marginBottom, kTopName + 1, 25, 40, kMillimetres);
    ClampedExit(EditMsin, p.marginLeft, kTopName + 2, 10, 40, kMillimetres);
    ClampedExit(EditMdes, p.marginRight, kTopName + 3, 10, 40, kMillimetres);
    FollowReportPageSetup();
}

void TtbPagTab::BtnDefaultClick() {
    {
        // The watch's scope closes with the assignment, so it ends before the controls are
        // refilled and the setup is followed.
        const SavedBlockWatch watch(reportPageSetup);
        reportPageSetup = reportPageSetupDefaults;
    }
    FormActivate();
    FollowReportPageSetup();
}

void ShowReportPageSetup() {
    // tbPagTab is registered by the PForm constructor. An existing window is refreshed and raised
    // instead of a second one being made. A handle that is not a TtbPagTab is left as it is.
    if (tbPagTab) {
        if (auto* form = dynamic_cast<TtbPagTab*>(tbPagTab)) {
            form->FormActivate();
            BringToFront(tbPagTab);
        }
        return;
    }
    (new TtbPagTab)->ShowForm();
}
