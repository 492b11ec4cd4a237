/*
 * Edits the seismic site of the project in one of two panels: ShowValues picks the 1996 panel when
 * Dm1996InForce() holds and the 2008 panel otherwise, hides the other and fits the window. Each
 * site edit is made by SiteField, which registers it in m_edits and routes its exit to LatExit,
 * LngExit or EditExit; lists commit through ListChanged. Commits go to core functions and, when
 * they report a change, ask for a reload that the surrounding CommitBatch runs once at its end.
 * The tab bar chooses the limit state whose values the 2008 edits show and commit, and leaving the
 * window commits every edit of the panel shown.
 */
#include "shell/FtbSismici.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "shell/FtbSpettro.h"
#include "shell/Unflux.h"

namespace {

// String ids for Str and SymbolStr; ranges built with IdRange and sums such as sSlo + i rely on
// ids that follow each other.
enum : int {
    sCaptionNtc08 = 24100,
    sHintSlo = 24101,
    sEta = 24102,
    sHintSld = 24103,
    sHintSlv = 24104,
    sHintSlc = 24105,
    sCaptionNtc96 = 24106,
    sCaption = 24110,
    sHint = 24111,
    sBoxSito = 24112,
    sNotSeismic = 24113,
    sZone1 = 24114,
    sFromCoordinates = 24118,
    sBoxTipi = 24119,
    sType1 = 24120,
    sClass1 = 24123,
    sBoxSuolo = 24127,
    sSoilA = 24128,
    sTopo1 = 24133,
    sBoxRitorno = 24145,
    sTabSlo = 24146,
    sBoxHazard = 24150,
    sBoxHorizontal = 24151,
    sBoxVertical = 24152,
    sHintFo1 = 24153,
    sHintFv1 = 24154,
    sQ = 24155,
    sDefaultSpectra = 24156,
    sDefaultGeo = 24157,
    sBoxCoefficients = 24158,
    sDmZone1 = 24159,
    sAcceleration = 24162,
    sStructure = 24163,
    sFoundation = 24164,
    sProtection = 24165,
    sRegional = 24166,
    sPga = 24167,
    sBoxLimits = 24168,
    sElastic = 24169,
    sCracking = 24170,
    sUltimate = 24171,
    sLat = 24173,
    sLng = 24174,
    sZone = 24175,
    sType = 24176,
    sClass = 24177,
    sLife = 24178,
    sSoil = 24179,
    sTopography = 24180,
    sSlo = 24181,
    sAgG = 24185,
    sF0 = 24186,
    sTcStar = 24187,
    sTb = 24188,
    sTc = 24189,
    sTd = 24190,
    sSs = 24191,
    sSt = 24192,
    sFv = 24193,
    sHintGuide = 24194,
    sHintDefault = 24195,
    sBeta1 = 24196,
    sBeta2 = 24197,
    sEpsilon = 24198,
    sImportance = 24199,
};

// The edits of each panel, in the order the window commits them when it is left.
constexpr SiteEdit kNtc08Commits[] = {
    SiteEdit::Rsr08, SiteEdit::Pro, SiteEdit::Prd, SiteEdit::Prv, SiteEdit::Prc, SiteEdit::Ag,
    SiteEdit::Fo,    SiteEdit::Tc,  SiteEdit::Ao,  SiteEdit::Tbo, SiteEdit::Tco, SiteEdit::Tdo,
    SiteEdit::Sso,   SiteEdit::Sto, SiteEdit::Qo,  SiteEdit::Av,  SiteEdit::Tbv, SiteEdit::Tcv,
    SiteEdit::Tdv,   SiteEdit::Ssv, SiteEdit::Stv, SiteEdit::Qv};
// The 1996 panel has one set of values: these are shown and committed with state 0 whatever tab is
// selected.
constexpr SiteEdit kNtc96Commits[] = {SiteEdit::Cs96,  SiteEdit::Be196, SiteEdit::Be296,
                                      SiteEdit::Ff96,  SiteEdit::Fp96,  SiteEdit::Rsr96,
                                      SiteEdit::Vke96, SiteEdit::Vkf96, SiteEdit::Vku96};

} // namespace

// Both panels are built and stacked in one layout before ShowValues, which then hides the one not
// in force.
TtbSismici::TtbSismici() : TtbSettingsForm(&tbSismici) {
    setWindowTitle(Str(sCaption));
    setToolTip(Str(sHint));
    SetGuideTopic(GuideTopic::Site);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildNtc08();
    BuildNtc96();
    layout->addWidget(PanelNtc08);
    layout->addWidget(PanelNtc96);
    // The button lies outside both panels, beyond the client area the window is fitted to.
    DefaultGeo = new QPushButton(Str(sDefaultGeo), this);
    // It is created hidden and nothing in this file shows it.
    DefaultGeo->hide();
    ShowValues();
}

QLineEdit* TtbSismici::SiteField(SiteEdit edit) {
    // Lat and Lng get their own handlers so that a point is committed whole; every other edit goes
    // to EditExit with its key.
    QLineEdit* field = NewEdit([this, edit] {
        if (edit == SiteEdit::Lat) LatExit();
        else if (edit == SiteEdit::Lng) LngExit();
        else EditExit(edit);
    });
    // A second field made for the same key would replace the first in the map.
    m_edits[edit] = field;
    return field;
}

QLineEdit* TtbSismici::Edit(SiteEdit edit) const {
    auto found = m_edits.find(edit);
    // Null for a key with no field; EditExit then does nothing.
    return found == m_edits.end() ? nullptr : found->second;
}

void TtbSismici::BuildNtc08() {
    PanelNtc08 = new QWidget(this);
    auto* grid = new QGridLayout(PanelNtc08);

    BoxSito = NewBox(sBoxSito);
    Lat = SiteField(SiteEdit::Lat);
    Lng = SiteField(SiteEdit::Lng);
    // sFromCoordinates - sNotSeismic + 1 = 24118 - 24113 + 1 = 6 items, so index 0 is sNotSeismic
    // and index 5 sFromCoordinates.
    CmbZona08 = NewList(IdRange(sNotSeismic, sFromCoordinates - sNotSeismic + 1));
    AddRow(BoxSito, sLat, Lat);
    AddRow(BoxSito, sLng, Lng);
    AddRow(BoxSito, sZone, CmbZona08);

    BoxTipi = NewBox(sBoxTipi);
    CmbTipo = NewList(IdRange(sType1, 3));
    CmbClasse = NewList(IdRange(sClass1, 4));
    VnVr = NewDisplay();
    Rsr08 = SiteField(SiteEdit::Rsr08);
    AddRow(BoxTipi, sType, CmbTipo);
    AddRow(BoxTipi, sClass, CmbClasse);
    AddRow(BoxTipi, sLife, VnVr);
    AddRow(BoxTipi, sRegional, Rsr08);

    BoxSuolo = NewBox(sBoxSuolo);
    CmbSuolo = NewList(IdRange(sSoilA, 5));
    CmbTopo = NewList(IdRange(sTopo1, 12));
    AddRow(BoxSuolo, sSoil, CmbSuolo);
    AddRow(BoxSuolo, sTopography, CmbTopo);

    BoxRitorno = NewBox(sBoxRitorno);
    Pro = SiteField(SiteEdit::Pro);
    Prd = SiteField(SiteEdit::Prd);
    Prv = SiteField(SiteEdit::Prv);
    Prc = SiteField(SiteEdit::Prc);
    QLineEdit* periods[] = {Pro, Prd, Prv, Prc};
    // Period i gets the label sSlo + i.
    for (int i = 0; i < 4; ++i) AddRow(BoxRitorno, sSlo + i, periods[i]);

    TabControl = new QTabBar(PanelNtc08);
    // Tab i is the limit state i that SelectedState returns and the SiteEditText and
    // CommitSiteEdit calls use.
    for (int i = 0; i < 4; ++i) TabControl->addTab(Str(sTabSlo + i));
    // Clicking a tab takes the focus, so the edit being left commits for its own state first.
    TabControl->setFocusPolicy(Qt::StrongFocus);

    auto* hazard = NewBox(sBoxHazard);
    Ag = SiteField(SiteEdit::Ag);
    Fo = SiteField(SiteEdit::Fo);
    Tc = SiteField(SiteEdit::Tc);
    AddRow(hazard, sAgG, Ag);
    AddRow(hazard, sF0, Fo);
    AddRow(hazard, sTcStar, Tc);
    DefaultSpettri = new QToolButton;
    DefaultSpettri->setText(Str(sDefaultSpectra));
    DefaultSpettri->setToolTip(Str(sHintDefault));
    AddWideRow(hazard, DefaultSpettri);

    auto* horizontal = NewBox(sBoxHorizontal);
    auto* vertical = NewBox(sBoxVertical);
    Ao = SiteField(SiteEdit::Ao);
    Tbo = SiteField(SiteEdit::Tbo);
    Tco = SiteField(SiteEdit::Tco);
    Tdo = SiteField(SiteEdit::Tdo);
    Sso = SiteField(SiteEdit::Sso);
    Sto = SiteField(SiteEdit::Sto);
    Qo = SiteField(SiteEdit::Qo);
    Av = SiteField(SiteEdit::Av);
    Tbv = SiteField(SiteEdit::Tbv);
    Tcv = SiteField(SiteEdit::Tcv);
    Tdv = SiteField(SiteEdit::Tdv);
    Ssv = SiteField(SiteEdit::Ssv);
    Stv = SiteField(SiteEdit::Stv);
    Qv = SiteField(SiteEdit::Qv);
    Fo1 = NewDisplay();
    Fo1->setToolTip(Str(sHintFo1));
    Fv1 = NewDisplay();
    Fv1->setToolTip(Str(sHintFv1));
    GuidaFattoriO = new QToolButton;
    GuidaFattoriV = new QToolButton;
    for (QToolButton* guide : {GuidaFattoriO, GuidaFattoriV}) {
        guide->setText(QStringLiteral("?"));
        guide->setToolTip(Str(sHintGuide));
    }
    const int rowLabels[] = {sAgG, sTb, sTc, sTd, sSs, sSt};
    QLineEdit* rowsO[] = {Ao, Tbo, Tco, Tdo, Sso, Sto};
    QLineEdit* rowsV[] = {Av, Tbv, Tcv, Tdv, Ssv, Stv};
    // The horizontal and vertical boxes take the same six labels, so their rows line up.
    for (int i = 0; i < 6; ++i) {
        AddRow(horizontal, rowLabels[i], rowsO[i]);
        AddRow(vertical, rowLabels[i], rowsV[i]);
    }
    LbQo = new QLabel;
    LbQv = new QLabel;
    // The factor labels start empty; ShowNtc08 names them for the selected state.
    AddRow(horizontal, LbQo, Qo, GuidaFattoriO);
    AddRow(vertical, LbQv, Qv, GuidaFattoriV);
    AddRow(horizontal, sF0, Fo1);
    AddRow(vertical, sFv, Fv1);

    // The site over its soil, beside the building types and the return periods: short enough
    // for a laptop's screen.
    auto* site = new QVBoxLayout;
    site->addWidget(BoxSito);
    site->addWidget(BoxSuolo);
    grid->addLayout(site, 0, 0, 2, 1);
    grid->addWidget(BoxTipi, 0, 1, 2, 1, Qt::AlignTop);
    grid->addWidget(BoxRitorno, 0, 2, 2, 1, Qt::AlignTop);
    auto* page = new QWidget;
    auto* pageLayout = new QGridLayout(page);
    pageLayout->addWidget(hazard, 0, 0, Qt::AlignTop);
    pageLayout->addWidget(horizontal, 0, 1, Qt::AlignTop);
    pageLayout->addWidget(vertical, 0, 2, Qt::AlignTop);
    grid->addWidget(TabControl, 2, 0, 1, 3);
    grid->addWidget(page, 3, 0, 1, 3);

    // activated fires only on a user choice, not on setCurrentIndex, so ShowValues filling the
    // lists commits nothing.
    connect(CmbZona08, &QComboBox::activated, this, [this] { CmbZona08Change(); });
    connect(CmbTipo, &QComboBox::activated, this, [this] { CmbTipoChange(); });
    connect(CmbClasse, &QComboBox::activated, this, [this] { CmbClasseChange(); });
    connect(CmbSuolo, &QComboBox::activated, this, [this] { CmbSuoloChange(); });
    connect(CmbTopo, &QComboBox::activated, this, [this] { CmbTopoChange(); });
    // currentChanged also fires on programmatic changes; the handler only reloads the window for
    // the new tab.
    connect(TabControl, &QTabBar::currentChanged, this, [this] { TabControlChange(); });
    connect(DefaultSpettri, &QToolButton::clicked, this, [this] { DefaultSpettriClick(); });
    connect(GuidaFattoriO, &QToolButton::clicked, this, [this] { GuidaFattoriOClick(); });
    connect(GuidaFattoriV, &QToolButton::clicked, this, [this] { GuidaFattoriVClick(); });
}

void TtbSismici::BuildNtc96() {
    PanelNtc96 = new QWidget(this);
    auto* layout = new QVBoxLayout(PanelNtc96);
    auto* coefficients = NewBox(sBoxCoefficients);
    auto* limits = NewBox(sBoxLimits);
    layout->addWidget(coefficients);
    layout->addWidget(limits);

    // Index i of this list is site.dmZone i: 0 for the non-seismic entry, then the three zones
    // from sDmZone1.
    CmbZonaDM = NewList({sNotSeismic, sDmZone1, sDmZone1 + 1, sDmZone1 + 2});
    Cs96 = SiteField(SiteEdit::Cs96);
    Be196 = SiteField(SiteEdit::Be196);
    Be296 = SiteField(SiteEdit::Be296);
    Ff96 = SiteField(SiteEdit::Ff96);
    Fp96 = SiteField(SiteEdit::Fp96);
    Rsr96 = SiteField(SiteEdit::Rsr96);
    LbPga96 = new QLabel;
    AddRow(coefficients, sZone, CmbZonaDM);
    AddRow(coefficients, sAcceleration, Cs96);
    AddRow(coefficients, sStructure, Be196, new QLabel(SymbolStr(sBeta1)));
    // The second beta row has an empty label, so its field sits under the first one's.
    AddRow(coefficients, new QLabel, Be296, new QLabel(SymbolStr(sBeta2)));
    AddRow(coefficients, sFoundation, Ff96, new QLabel(SymbolStr(sEpsilon)));
    AddRow(coefficients, sProtection, Fp96, new QLabel(Str(sImportance)));
    AddRow(coefficients, sRegional, Rsr96);
    AddRow(coefficients, sPga, LbPga96);

    Vke96 = SiteField(SiteEdit::Vke96);
    Vkf96 = SiteField(SiteEdit::Vkf96);
    Vku96 = SiteField(SiteEdit::Vku96);
    AddRow(limits, sElastic, Vke96);
    AddRow(limits, sCracking, Vkf96);
    AddRow(limits, sUltimate, Vku96);

    connect(CmbZonaDM, &QComboBox::activated, this, [this] { CmbZonaDMChange(); });
}

// currentIndex is -1 only on a tab bar with no tabs; clamping keeps the state a valid index for
// hints[] and the core.
int TtbSismici::SelectedState() const { return std::max(0, TabControl->currentIndex()); }

void TtbSismici::ShowValues() {
    if (Dm1996InForce()) ShowNtc96();
    else ShowNtc08();
    // Runs after the panel switch so the hidden panel no longer counts in the size.
    FitToContents();
}

void TtbSismici::ShowNtc96() {
    const SeismicSite& site = projectSettings.seismicSite;
    setWindowTitle(Str(sCaptionNtc96));
    PanelNtc08->hide();
    PanelNtc96->show();
    CmbZonaDM->setCurrentIndex(site.dmZone);
    for (SiteEdit e : kNtc96Commits) SetText(Edit(e), SiteEditText(e, 0));
    LbPga96->setText(Shown(DmPgaText()));
}

void TtbSismici::ShowNtc08() {
    const SeismicSite& site = projectSettings.seismicSite;
    const int s = SelectedState();
    setWindowTitle(Str(sCaptionNtc08));
    PanelNtc96->hide();
    PanelNtc08->show();
    // The lists are set first, because the seismic check below reads CmbZona08's index back.
    CmbZona08->setCurrentIndex(site.zoneChoice);
    CmbTipo->setCurrentIndex(site.constructionType);
    CmbClasse->setCurrentIndex(site.useClass);
    CmbSuolo->setCurrentIndex(site.soilCategory);
    CmbTopo->setCurrentIndex(site.topography);
    SetText(VnVr, LifeText());
    // Lat and Lng are not in kNtc08Commits and are filled apart; CommitCoordinates commits them as
    // a pair.
    SetText(Lat, SiteEditText(SiteEdit::Lat, s));
    SetText(Lng, SiteEditText(SiteEdit::Lng, s));
    for (SiteEdit e : kNtc08Commits) SetText(Edit(e), SiteEditText(e, s));
    // Fo has just been filled by the loop above, so Fo1 copies the text of the selected state;
    // placed before the loop it would show the previous state's value.
    Fo1->setText(Fo->text());
    SetText(Fv1, FormatSetting(VerticalAmplification(s), 2));

    // SLO and SLD hold damping factors, SLV behaviour factors; the SLC pair is not edited.
    const QString factor = s < 2 ? Str(sEta) : Str(sQ);
    LbQo->setText(factor);
    LbQv->setText(factor);
    for (QWidget* w : std::initializer_list<QWidget*>{Qo, Qv, LbQo, LbQv, GuidaFattoriO,
                                                      GuidaFattoriV})
        w->setVisible(s < 3);
    const int hints[] = {sHintSlo, sHintSld, sHintSlv, sHintSlc};
    TabControl->setToolTip(Str(hints[s]));

    // With coordinateMode non-zero the coordinates are editable and the zone list only takes the
    // button face; otherwise the coordinate edits are disabled and greyed.
    const bool byCoordinates = site.coordinateMode != 0;
    SetButtonFace(CmbZona08, byCoordinates);
    for (QLineEdit* e : {Lat, Lng}) {
        e->setEnabled(byCoordinates);
        SetButtonFace(e, !byCoordinates);
    }
    // Index 0 is the non-seismic entry: it disables every control listed below.
    const bool seismic = CmbZona08->currentIndex() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             CmbClasse, CmbTipo, VnVr, CmbSuolo, CmbTopo, Pro, Prd, Prv, Prc, Ag, Fo, Tc, Ao,
             Tbo, Tco, Tdo, Sso, Sto, Qo, Av, Tbv, Tcv, Tdv, Ssv, Stv, Qv, Fo1, Fv1,
             DefaultSpettri, GuidaFattoriO, GuidaFattoriV})
        w->setEnabled(seismic);
}

void TtbSismici::LatExit() {
    // Moving on to the other coordinate commits nothing yet: the point is read once, whole.
    if (FocusTarget() == Lng) return;
    CommitCoordinates();
}

// Like LatExit, moving to the other coordinate defers the commit.
void TtbSismici::LngExit() {
    if (FocusTarget() == Lat) return;
    CommitCoordinates();
    // A reload is asked even when neither coordinate was typed; inside RunExit's batch it runs at
    // the batch's end.
    RequestReload();
}

void TtbSismici::CommitCoordinates() {
    const bool latTyped = Modified(Lat);
    const bool lngTyped = Modified(Lng);
    if (!latTyped && !lngTyped) return;
    const std::string lat = Text(Lat);
    const std::string lng = Text(Lng);
    // Refused coordinates give way to the stored ones, which the window shows again.
    CommitSiteCoordinates(latTyped ? &lat : nullptr, lngTyped ? &lng : nullptr);
    // The reload refills both edits and clears their modified marks, so a later exit or
    // deactivation does not commit them again.
    RequestReload();
}

void TtbSismici::EditExit(SiteEdit edit) {
    QLineEdit* field = Edit(edit);
    // An unregistered key or an unmodified field commits nothing.
    if (!field || !Modified(field)) return;
    // The state is read at exit time, so the value goes to the tab shown when the edit is left.
    if (CommitSiteEdit(edit, SelectedState(), Text(field))) RequestReload();
    // The box shows what is stored: a value brought to its limit, or the one a refused text
    // left in place.
    SetText(field, SiteEditText(edit, SelectedState()));
}

void TtbSismici::ListChanged(bool (*commit)(int), QComboBox* list) {
    CommitBatch batch(*this);
    // The commit reports whether the stored settings changed; the reload it asks for runs when the
    // batch ends, after the commit has returned.
    if (commit(list->currentIndex())) RequestReload();
}

void TtbSismici::CmbZona08Change() { ListChanged(CommitZoneChoice, CmbZona08); }
void TtbSismici::CmbTipoChange() { ListChanged(CommitConstructionType, CmbTipo); }
void TtbSismici::CmbClasseChange() { ListChanged(CommitUseClass, CmbClasse); }
void TtbSismici::CmbSuoloChange() { ListChanged(CommitSoilCategory, CmbSuolo); }
void TtbSismici::CmbTopoChange() { ListChanged(CommitTopography, CmbTopo); }
void TtbSismici::CmbZonaDMChange() { ListChanged(CommitDmZone, CmbZonaDM); }

void TtbSismici::TabControlChange() { ShowValues(); }

void TtbSismici::DefaultSpettriClick() {
    // Resets only the selected state's spectrum, then reloads at once, since no batch is open
    // here.
    DefaultSiteSpectrum(SelectedState());
    ShowValues();
}

void TtbSismici::GuidaFattoriOClick() { ShowSpectralFactorsWindow(); }

// Both guide buttons open the same window.
void TtbSismici::GuidaFattoriVClick() { ShowSpectralFactorsWindow(); }

void TtbSismici::FormDeactivate() {
    // With no window registered in tbSismici nothing is committed.
    if (!tbSismici) return;
    // One batch for all the commits below: each reload they ask for is held and ShowValues runs
    // once at the end, so no edit still to be committed is refilled first.
    CommitBatch batch(*this);
    if (Dm1996InForce()) {
        // EditExit is called directly, not through RunExit, so the open batch does not stop these
        // commits.
        for (SiteEdit e : kNtc96Commits) EditExit(e);
        return;
    }
    // Both coordinates as one point, so that no half-typed point is looked up in the grid.
    CommitCoordinates();
    RequestReload();
    for (SiteEdit e : kNtc08Commits) EditExit(e);
}

void TtbSismici::OnClose() {
    // The spectral-factors window belongs to this one.
    ::CloseForm(tbSpettrali);
}

void ShowSeismicSiteWindow() {
    // At most one window exists: an existing one is raised, never a second made.
    if (tbSismici) BringToFront(tbSismici);
    else (new TtbSismici)->ShowForm();
    // The flag is set whether the window was raised or created.
    commandsDirty = true;
}
