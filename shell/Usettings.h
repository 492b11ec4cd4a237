#pragma once
// The rules of the settings windows (seismic site, spectral factors, code context, analysis
// options), kept apart from the window system: the text each field shows, how a typed text is
// parsed and clamped, and what a committed change recomputes and reports to the state hub.
// Texts are Windows-1252 with '.' as the decimal separator; the windows convert them.
#include <initializer_list>
#include <string>

#include "model/Uninout.h"
#include "shell/Uform.h"

// The spectral-factors and code context windows, held here while open.
extern FormHandle *tbSpettrali, *tbNorma;

// A masonry type (row 0-based) takes the factors the building type and the knowledge level in
// force give it, where it had those the former settings gave; a factor that was not what they
// gave (typed in Dati > Murature, or brought by a file) is told, which value replaced which. The
// knowledge level sets the NTC 2008 factors alone, the building type the older code's too.
struct MurRec;
struct ProjectSettings;
void FollowMurSettings(int row, MurRec& m, const ProjectSettings& former);

// A value in fixed-point notation with `decimals` decimals, rounded first to `precision`
// significant digits as the platform's float formatting does (12.345 with precision 3 and two
// decimals gives "12.30").
std::string FormatSetting(double value, int decimals, int precision = 15);

// Commits a text typed into a whole-number setting: read as a table cell is read, held within
// the field's limits, what became of it told in the status text by the field's name. True when
// the stored value changed.
bool CommitWholeSetting(int16_t& field, const TypedField& typed, const std::string& text);
// The name of a field as its notes tell it: the string of the id, filled with the texts given.
std::string SettingName(int id, std::initializer_list<std::string> args = {});

// Seismic site window. The edits of the two panels; the per-state ones read the limit state s
// of the selected tab (0 SLO, 1 SLD, 2 SLV, 3 SLC).
enum class SiteEdit {
    Lat, Lng, Rsr08, Pro, Prd, Prv, Prc, Ag, Fo, Tc, Ao, Tbo, Tco, Tdo, Sso, Sto, Qo, Av, Tbv,
    Tcv, Tdv, Ssv, Stv, Qv, Cs96, Be196, Be296, Ff96, Fp96, Rsr96, Vke96, Vkf96, Vku96
};

// The text an edit shows for state s; the coordinates are empty unless the site is given by
// latitude and longitude.
std::string SiteEditText(SiteEdit edit, int s);
// Commits a typed text (the coordinates go through CommitSiteCoordinates); true when the window
// must reload. Every stored change is reported with NotifyDataChanged(51, 2). A return period
// whose hazard cannot be read is refused after the grid's message. What became of the text (a
// limit it was brought to, the reason it was refused) is told in the status text, by the
// field's name, as by every commit of a typed text below; a blank text is read as 0.
bool CommitSiteEdit(SiteEdit edit, int s, const std::string& text);
// Commits the two coordinates together, a null text standing for an edit left untouched: the
// hazard grid is read once, for the final point. True when the window must reload; coordinates
// the grid has no hazard for (outside it, or the grid missing or damaged) are refused after the
// grid's message, and the previous ones stay.
bool CommitSiteCoordinates(const std::string* latitude, const std::string* longitude);
// The lists of the two panels, by item index; true when the window must reload.
bool CommitZoneChoice(int item);
bool CommitConstructionType(int item);
bool CommitUseClass(int item);
bool CommitSoilCategory(int item);
bool CommitTopography(int item);
// The D.M. 1996 zone chosen is the user's, the one in force chosen again too: it stays through
// every switch of the code, and the project file keeps whose it is.
bool CommitDmZone(int item);
// At a switch to D.M. 1996: a zone that is not the user's becomes the one the site gives (its
// NTC 2008 zone, capped at 3), and its C follows it; a zone whose owner the file does not say
// (a file of a release before) replaced is told, as is a C typed.
void FollowSiteDmZone();
// "valori default": the spectrum of state s computed again from its hazard; a change is
// reported. True when something changed.
bool DefaultSiteSpectrum(int s);
// "50/50": nominal and reference life.
std::string LifeText();
// Peak ground acceleration of the D.M. 1996 panel, "0.2800 g".
std::string DmPgaText();

// Spectral-factors window.
// qo = Kr Ka au/a1, the overstrength ratio counting at most 2.5.
double HorizontalBehaviourFactor();
// Stores the SLV behaviour factors (qo truncated to hundredths and held within 1.00..9.00, the
// limits of a typed one, with a word when the product passed them; qv = 1.50) after their inputs
// changed from those of `before`, and reports them when either changed; true when they did. A
// factor that was not what the former inputs gave (typed in the site window, or brought by a
// file) is told, which value replaced which. Without `before`, the inputs are taken as unchanged.
bool UpdateSlvBehaviourFactors(const SeismicSite& before);
bool UpdateSlvBehaviourFactors();
enum class SpectralEdit { EtaO, EtaV, Kr, Ka, Rs, Qo, Qv };
// Empty when the SLV pair is what Kr, Ka and au/a1 give; else what tells the pair as set by
// hand (typed in the site window, or brought by a file), with the pair the formula gives.
std::string TypedSlvFactorsText();
std::string SpectralEditText(SpectralEdit edit);
// Commits Kr, Ka or au/a1, reported with the SLV behaviour factors they give; true when the
// value changed and the window must reload. Showing the window computes nothing: the factors
// follow only these commits and the two lists below.
bool CommitSpectralEdit(SpectralEdit edit, const std::string& text);
// "Regolare"/"Non regolare" and "ordinaria"/"armata": the factor of the choice is set too (a
// typed one replaced is told), and the SLV behaviour factors follow.
bool CommitHeightRegularity(int item);
bool CommitReinforcedMasonry(int item);

// Code context window: item 0 NTC 2008, 1 D.M. 1996.
void CommitNormativeCode(int item);

// Analysis options window. Dimx and Dmax edit the same field, as do Cpt and Cpt96, and Nds08
// and Nds96.
enum class OptionEdit { Rsn, Ra1, Ra2, Cpt, Xhi, Dimx, Dmin, Ema, Fsdu1, Fsdu2, Frv, Frc, Nds };
std::string OptionEditText(OptionEdit edit);
// Commits a typed text; true when a stored value changed. The window's reload is requested
// through tbStatici as the rule of each field says.
bool CommitOptionEdit(OptionEdit edit, const std::string& text);
bool CommitShearPartialisation(bool checked);
// Limit-state boxes by bit (0 SLO, 1 SLD, 2 SLV, 3 SLC); SLV is always analysed, so its box
// only sets the bit again (reported when a file held it clear) and returns false.
bool CommitLimitStateBox(int bit, bool checked);
bool CommitPushoverDistribution(int item);
// Building type (0 existing, 1 new) and knowledge level (0 LC1, 1 LC2, 2 LC3): they also set
// the confidence and partial factors of every masonry type.
bool CommitNewBuilding(int item);
bool CommitKnowledgeLevel(int item);
