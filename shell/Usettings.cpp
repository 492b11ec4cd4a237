#include "shell/Usettings.h"

#include <algorithm>
#include <cmath>

#include "analysis/Unsismici.h"
#include "grids/Udtmur.h"
#include "grids/Ugrids.h"
#include "model/Ubinio.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

FormHandle *tbSpettrali, *tbNorma;

namespace {

constexpr int sGravityUnit = 24172;

SeismicSite& Site() { return projectSettings.seismicSite; }

void Notify() { NotifyDataChanged(ccAnalysisSettings, cdModel); }

std::string WholeText(int v) { return std::to_string(v); }

// How a site edit reads its text and what a stored change sets off.
enum class Parse { Coded, Scaled, Whole };
enum class After {
    NotifyReload, // report, reload
    NotifyOnly,   // report, the window keeps its texts
    Hazard,       // a return period: the hazard again, then that state's spectrum
    HazardValue,  // a hazard value of the tab's state: its spectrum
    StateAg,      // a spectrum's ag: the ag of the tab's state, hazard and spectra alike
};

struct SiteRule {
    Parse parse;
    double scale; // stored units per displayed unit
    int decimals;
    double min, max;
    After after;
    bool editable = true;
};

// Names and units the notes on a typed value tell a field by.
constexpr int kStateNames = 24181; // "Slo" .. "Slc"
constexpr int kYears = 61290, kGravity = 61291, kSeconds = 61292, kDegrees = 61293,
              kPercent = 61294, kPercentOfPeak = 61297;
constexpr int kDampingAsFraction = 61298;
constexpr int kNoHazardForValue = 62400;
constexpr int kEmptiedBox = 62401;
constexpr int kLimitStateReplaced = 62442, kAnalysed = 62443, kNotAnalysed = 62444;
constexpr int kComputedToLimit = 62445, kTypedFactors = 62446;
constexpr int kLevelReplaced = 66104, kLevelNames = 24268; // "LC1 basso" .. "LC3 alto"
// The horizontal behaviour factor of SLV and SLC, typed or computed.
constexpr double kQoLimits[2] = {1.0, 9.0};

// A value the hazard grid has none for is refused after the grid's message: the status says so
// by the field's name, in place of any limit the text was brought to, since nothing was stored.
void TellRefusedForHazard(std::initializer_list<std::string> fields) {
    std::string said;
    for (const std::string& name : fields)
        said += FieldRefusedText(name, LoadStr(kNoHazardForValue));
    statusText = said;
}

std::string Unit(int id) { return id ? LoadStr(id) : std::string(); }

// Reads a typed text into a field: what became of it is told in the status text; false, with
// nothing to store, for a text refused.
bool ReadSetting(const TypedField& field, const std::string& text, double& number) {
    std::string note;
    const bool read = ReadTypedField(field, text, host().DecimalSeparator(), number, note) !=
                      TypedRead::Refused;
    TellTypedValue(note);
    return read;
}

// The same for a value the analysis reads: an emptied box keeps its value, told, since neither
// 0 (no seismic action, no eccentricity) nor a limit is what clearing it means.
bool ReadAnalysisSetting(const TypedField& field, const std::string& text, double& number) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        TellTypedValue(FieldRefusedText(field.name, LoadStr(kEmptiedBox)));
        return false;
    }
    return ReadSetting(field, text, number);
}

TypedField Field(int nameId, double min, double max, int decimals, int unitId = 0,
                 bool whole = false) {
    return {LoadStr(nameId), min, max, whole, decimals, Unit(unitId)};
}

int16_t ToShort(double v) {
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// A value read in displayed units stored as a field does: round(value x 100) or round(value x
// scale), or the whole number.
int16_t StoredSetting(Parse parse, double scale, double v) {
    switch (parse) {
    case Parse::Coded: return ToShort(RoundScaled(v, 100));
    case Parse::Scaled: return ToShort(RoundScaled(v, scale));
    case Parse::Whole: break;
    }
    return ToShort(v);
}

int16_t* SiteField(SeismicSite& st, SiteEdit e, int s) {
    const auto i = static_cast<size_t>(s);
    auto& ch = st.cornerPeriods[i][0];
    auto& cv = st.cornerPeriods[i][1];
    switch (e) {
    case SiteEdit::Rsr08:
    case SiteEdit::Rsr96: return &st.regionalReduction;
    case SiteEdit::Pro: return &st.returnPeriod[0];
    case SiteEdit::Prd: return &st.returnPeriod[1];
    case SiteEdit::Prv: return &st.returnPeriod[2];
    case SiteEdit::Prc: return &st.returnPeriod[3];
    case SiteEdit::Ag: return &st.hazardAg[i];
    case SiteEdit::Fo: return &st.hazardF0[i];
    case SiteEdit::Tc: return &st.hazardTcStar[i];
    case SiteEdit::Ao: return &st.spectrumAg[i][0];
    case SiteEdit::Av: return &st.spectrumAg[i][1];
    case SiteEdit::Tbo: return &ch[0];
    case SiteEdit::Tco: return &ch[1];
    case SiteEdit::Tdo: return &ch[2];
    case SiteEdit::Tbv: return &cv[0];
    case SiteEdit::Tcv: return &cv[1];
    case SiteEdit::Tdv: return &cv[2];
    case SiteEdit::Sso: return &st.soilFactorH[i];
    case SiteEdit::Ssv: return &st.soilFactorV[i];
    case SiteEdit::Sto: return &st.topoFactorH[i];
    case SiteEdit::Stv: return &st.topoFactorV[i];
    case SiteEdit::Qo: return &st.spectrumFactor[i][0];
    case SiteEdit::Qv: return &st.spectrumFactor[i][1];
    case SiteEdit::Cs96: return &st.dmIntensity;
    case SiteEdit::Be196: return &st.dmStructure1;
    case SiteEdit::Be296: return &st.dmStructure2;
    case SiteEdit::Ff96: return &st.dmFoundation;
    case SiteEdit::Fp96: return &st.dmProtection;
    case SiteEdit::Vke96: return &st.dmSafetyElastic;
    case SiteEdit::Vkf96: return &st.dmSafetyCracking;
    case SiteEdit::Vku96: return &st.dmSafetyUltimate;
    case SiteEdit::Lat:
    case SiteEdit::Lng: break;
    }
    return nullptr;
}

int16_t* SiteField(SiteEdit e, int s) { return SiteField(Site(), e, s); }

// The limit state a return-period edit belongs to, whatever the tab.
int ReturnPeriodState(SiteEdit e) {
    switch (e) {
    case SiteEdit::Prd: return 1;
    case SiteEdit::Prv: return 2;
    case SiteEdit::Prc: return 3;
    default: return 0;
    }
}

SiteRule RuleOf(SiteEdit e, int s) {
    const auto i = static_cast<size_t>(s);
    // The corner periods of one spectrum stay ordered: TB <= TC <= TD <= 4 s.
    auto corner = [&](size_t c, size_t t) { return Site().cornerPeriods[i][c][t] * 0.01; };
    auto spectrum = [](double min, double max) {
        return SiteRule{Parse::Scaled, 100, 2, min, max, After::NotifyOnly};
    };
    auto coded = [](double min, double max, After after) {
        return SiteRule{Parse::Coded, 100, 2, min, max, after};
    };
    const bool service = s < 2; // SLO and SLD hold damping factors, SLV behaviour factors
    switch (e) {
    case SiteEdit::Rsr08:
    case SiteEdit::Rsr96: return coded(0.5, 1.0, After::NotifyReload);
    case SiteEdit::Pro:
    case SiteEdit::Prd:
    case SiteEdit::Prv:
    case SiteEdit::Prc: return {Parse::Whole, 1, 0, 30, 2475, After::Hazard};
    case SiteEdit::Ag: return {Parse::Scaled, 1000, 3, 0, 1.0, After::HazardValue};
    case SiteEdit::Fo: return {Parse::Scaled, 100, 2, 0, 5.0, After::HazardValue};
    case SiteEdit::Tc: return {Parse::Scaled, 100, 2, 0, 1.0, After::HazardValue};
    case SiteEdit::Ao:
    case SiteEdit::Av: return {Parse::Scaled, 1000, 3, 0, 1.0, After::StateAg};
    case SiteEdit::Tbo: return spectrum(0, corner(0, 1));
    case SiteEdit::Tco: return spectrum(corner(0, 0), corner(0, 2));
    case SiteEdit::Tdo: return spectrum(corner(0, 1), 4.0);
    case SiteEdit::Tbv: return spectrum(0, corner(1, 1));
    case SiteEdit::Tcv: return spectrum(corner(1, 0), corner(1, 2));
    case SiteEdit::Tdv: return spectrum(corner(1, 1), 4.0);
    // A soil factor below 1 takes the spectrum below the rock's (0 leaves no action at all).
    case SiteEdit::Sso: return spectrum(1.0, 6.0);
    case SiteEdit::Ssv: return spectrum(1.0, 2.0);
    case SiteEdit::Sto:
    case SiteEdit::Stv: return spectrum(1.0, 1.6);
    case SiteEdit::Qo:
    case SiteEdit::Qv: {
        SiteRule r = service                ? spectrum(0.5, 1.0)
                     : e == SiteEdit::Qo ? spectrum(kQoLimits[0], kQoLimits[1])
                                         : spectrum(1.0, 4.0);
        r.editable = s <= 2; // the SLC pair is stored but not edited here
        return r;
    }
    case SiteEdit::Cs96: return coded(0, 1.0, After::NotifyReload);
    case SiteEdit::Be196:
    case SiteEdit::Be296: return coded(1.0, 3.0, After::NotifyReload);
    case SiteEdit::Ff96:
    case SiteEdit::Fp96: return coded(1.0, 9.0, After::NotifyReload);
    // The three limits enter the stored safety values of the pushover (and the collapse limit
    // the seismic summary too), which they therefore drop.
    case SiteEdit::Vke96: return coded(0.7, 1.0, After::NotifyReload);
    case SiteEdit::Vkf96: return coded(0.8, 1.1, After::NotifyReload);
    case SiteEdit::Vku96: return coded(0.9, 1.2, After::NotifyReload);
    case SiteEdit::Lat:
    case SiteEdit::Lng: break;
    }
    return {Parse::Whole, 1, 0, 0, 0, After::NotifyOnly, false};
}

bool ValidState(int s) { return s >= 0 && s <= 3; }

// The name and unit of a site field on the tab of state s.
TypedField SiteTypedField(SiteEdit e, int s, const SiteRule& r) {
    int name = 0, unit = 0;
    switch (e) {
    case SiteEdit::Rsr08:
    case SiteEdit::Rsr96: name = 24166; break;
    case SiteEdit::Pro:
    case SiteEdit::Prd:
    case SiteEdit::Prv:
    case SiteEdit::Prc:
        name = 61222;
        unit = kYears;
        s = ReturnPeriodState(e);
        break;
    case SiteEdit::Ag: name = 61223, unit = kGravity; break;
    case SiteEdit::Fo: name = 61224; break;
    case SiteEdit::Tc: name = 61225, unit = kSeconds; break;
    case SiteEdit::Ao: name = 61226, unit = kGravity; break;
    case SiteEdit::Tbo: name = 61227, unit = kSeconds; break;
    case SiteEdit::Tco: name = 61228, unit = kSeconds; break;
    case SiteEdit::Tdo: name = 61229, unit = kSeconds; break;
    case SiteEdit::Sso: name = 61230; break;
    case SiteEdit::Sto: name = 61231; break;
    case SiteEdit::Qo: name = 61232; break;
    case SiteEdit::Av: name = 61233, unit = kGravity; break;
    case SiteEdit::Tbv: name = 61234, unit = kSeconds; break;
    case SiteEdit::Tcv: name = 61235, unit = kSeconds; break;
    case SiteEdit::Tdv: name = 61236, unit = kSeconds; break;
    case SiteEdit::Ssv: name = 61237; break;
    case SiteEdit::Stv: name = 61238; break;
    case SiteEdit::Qv: name = 61239; break;
    case SiteEdit::Cs96: name = 61240, unit = kGravity; break;
    case SiteEdit::Be196: name = 61241; break;
    case SiteEdit::Be296: name = 61242; break;
    case SiteEdit::Ff96: name = 61243; break;
    case SiteEdit::Fp96: name = 61244; break;
    case SiteEdit::Vke96: name = 61245; break;
    case SiteEdit::Vkf96: name = 61246; break;
    case SiteEdit::Vku96: name = 61247; break;
    case SiteEdit::Lat: name = 61220, unit = kDegrees; break;
    case SiteEdit::Lng: name = 61221, unit = kDegrees; break;
    }
    const std::string state = ValidState(s) ? LoadStr(kStateNames + s) : std::string();
    return {FillText(LoadStr(name), {state}), r.min, r.max, r.parse == Parse::Whole, r.decimals,
            Unit(unit)};
}

bool InRange(int item, int last) { return item >= 0 && item <= last; }

// Stores a list's item 0..last into its field; false when it is no item or no change.
bool StoreItem(int16_t& field, int item, int last) {
    return InRange(item, last) && SetShortIfChanged(field, static_cast<int16_t>(item));
}

// What a change of the site recomputes, in this order: the return periods (use class,
// construction type), the hazard (the site, its zone, a return period: from the zone or the
// coordinates as the site is given, or from the coordinates), then the spectrum of each state
// given (bit s), whose hazard, soil or topography changed.
enum class HazardStep { None, Inputs, Coordinates };
struct SiteChange {
    bool periods = false;
    HazardStep hazard = HazardStep::None;
    unsigned states = kAllStates;
    bool Follows(int s) const { return (states >> s) & 1; }
};

// The values a recomputation writes for a state: its hazard, then its two spectra.
constexpr SiteEdit kDerivedEdits[] = {SiteEdit::Ag,  SiteEdit::Fo,  SiteEdit::Tc,  SiteEdit::Ao,
                                      SiteEdit::Tbo, SiteEdit::Tco, SiteEdit::Tdo, SiteEdit::Sso,
                                      SiteEdit::Sto, SiteEdit::Av,  SiteEdit::Tbv, SiteEdit::Tcv,
                                      SiteEdit::Tdv, SiteEdit::Ssv, SiteEdit::Stv};

void TellReplacedSiteValue(SiteEdit e, int s, int16_t old, int16_t now) {
    const SiteRule r = RuleOf(e, s);
    TellReplacedValue(SiteTypedField(e, s, r), old / r.scale, now / r.scale);
}

constexpr SiteEdit kReturnPeriodEdits[] = {SiteEdit::Pro, SiteEdit::Prd, SiteEdit::Prv,
                                           SiteEdit::Prc};

// The values of the states a site change followed, as told above: the return periods first,
// then each state's hazard and spectra.
void TellReplacedValues(const SeismicSite& before, const SiteChange& change) {
    if (change.periods) {
        const std::array<int16_t, 4> former = ReturnPeriodsOf(before);
        for (size_t s = 0; s < 4; ++s)
            if (ReplacesSetValue(before.returnPeriod[s], former[s], Site().returnPeriod[s]))
                TellReplacedSiteValue(kReturnPeriodEdits[s], static_cast<int>(s),
                                      before.returnPeriod[s], Site().returnPeriod[s]);
    }
    // What the former inputs gave: each spectrum from the hazard stored with it, the hazard
    // from the site and return periods. A site that was not seismic had none, and nothing
    // could be typed: nothing is told.
    SeismicSite was = before, former = before;
    for (int s = 0; s < 4; ++s)
        if (change.Follows(s)) ComputeSiteSpectrum(former, s);
    if (change.hazard != HazardStep::None && !SiteHazardOf(before, former, change.states)) return;
    // A hazard the release before computed, with its own distance, is no more set by the user
    // than one computed here: a value either gives follows in silence.
    SeismicSite earlier = former;
    if (change.hazard != HazardStep::None)
        SiteHazardOf(before, earlier, change.states, HazardDistance::FlatDegrees);
    for (int s = 0; s < 4; ++s) {
        if (!change.Follows(s)) continue;
        for (SiteEdit e : kDerivedEdits) {
            const int16_t old = *SiteField(was, e, s), now = *SiteField(e, s);
            if (ReplacesSetValue(old, *SiteField(former, e, s), now) &&
                ReplacesSetValue(old, *SiteField(earlier, e, s), now))
                TellReplacedSiteValue(e, s, old, now);
        }
    }
}

// The one way the site's values follow a change of their inputs (the site as it was given):
// a state's spectrum is computed again whenever its hazard is, so that the two always agree,
// and a typed value replaced is told. False, with the return periods recomputed but no hazard
// or spectrum, when the hazard cannot be had (its message shown).
bool FollowSiteChange(const SeismicSite& before, const SiteChange& change) {
    if (change.periods) ComputeReturnPeriods();
    if (change.hazard == HazardStep::Inputs && !UpdateSiteHazard(change.states)) return false;
    if (change.hazard == HazardStep::Coordinates && !LoadHazardTable(change.states)) return false;
    for (int s = 0; s < 4; ++s)
        if (change.Follows(s)) ComputeSiteSpectrum(s);
    TellReplacedValues(before, change);
    return true;
}

// Every masonry type takes the factors the building type and knowledge level now give it.
void ResetMasonryFactors(const ProjectSettings& formerSettings) {
    for (int row = 0; row < murTable.count(); ++row)
        FollowMurSettings(row, murTable[row], formerSettings);
}

// After a building-type or knowledge-level change: this window and the masonry table reload,
// and the change is reported.
void ReportMasonryFactors() {
    PostFormRequest(tbStatici, rqRefresh);
    PostFormRequest(grxMur, rqRefresh);
    Notify();
}

} // namespace

void FollowMurSettings(int row, MurRec& m, const ProjectSettings& former) {
    const ProjectSettings& ps = projectSettings;
    const bool typeChanged = former.newBuilding != ps.newBuilding;
    const MurRec before = m;
    MurRec formerRec = m;
    auto put = [&](MurRec& rec, const MurSettingFactors& f) {
        rec.confidence = f.confidence;
        rec.confidenceOld = f.confidenceOld;
        if (typeChanged) rec.gammaSeismicOld = f.gammaSeismicOld;
    };
    put(formerRec, MurFactorsOfSettings(m, former.newBuilding, former.knowledgeLevel));
    put(m, MurFactorsOfSettings(m, ps.newBuilding, ps.knowledgeLevel));
    TellReplacedMurValues(row, before, formerRec, m);
}

bool CommitWholeSetting(int16_t& field, const TypedField& typed, const std::string& text) {
    TypedField whole = typed;
    whole.whole = true;
    double v = 0;
    return ReadSetting(whole, text, v) && SetShortIfChanged(field, ToShort(v));
}

std::string SettingName(int id, std::initializer_list<std::string> args) {
    return FillText(LoadStr(id), args);
}

std::string FormatSetting(double value, int decimals, int precision) {
    if (!std::isfinite(value)) value = 0;
    decimals = std::clamp(decimals, 0, 15);
    const double a = std::fabs(value);
    const int integerDigits = a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 0;
    const int kept = std::clamp(precision - integerDigits, 0, decimals);
    std::string text = FormatFixed(value, kept);
    if (kept < decimals) {
        if (kept == 0) text += '.';
        text.append(static_cast<size_t>(decimals - kept), '0');
    }
    return text;
}

std::string SiteEditText(SiteEdit edit, int s) {
    const SeismicSite& st = Site();
    if (edit == SiteEdit::Lat || edit == SiteEdit::Lng) {
        if (st.zoneChoice != 5) return {};
        int32_t v = edit == SiteEdit::Lat ? st.siteLatitude : st.siteLongitude;
        return FormatSetting(v * 0.001, 3);
    }
    if (!ValidState(s)) return {};
    const SiteRule r = RuleOf(edit, s);
    const int16_t* f = SiteField(edit, s);
    if (!f) return {};
    if (r.parse == Parse::Whole) return WholeText(*f);
    return FormatSetting(*f / r.scale, r.decimals);
}

bool CommitSiteEdit(SiteEdit edit, int s, const std::string& text) {
    if (edit == SiteEdit::Lat) return CommitSiteCoordinates(&text, nullptr);
    if (edit == SiteEdit::Lng) return CommitSiteCoordinates(nullptr, &text);
    if (!ValidState(s)) return false;
    const SiteRule r = RuleOf(edit, s);
    int16_t* f = SiteField(edit, s);
    if (!f || !r.editable) return false;
    const TypedValueRound round;
    double v = 0;
    if (!ReadAnalysisSetting(SiteTypedField(edit, s, r), text, v)) return false;
    const SeismicSite before = Site();
    if (!SetShortIfChanged(*f, StoredSetting(r.parse, r.scale, v))) return false;
    switch (r.after) {
    case After::NotifyReload: Notify(); return true;
    case After::NotifyOnly: Notify(); return false;
    case After::Hazard:
        // A period the hazard cannot be had for is refused, as coordinates are (the grid has
        // said why): the site keeps the period its hazard, spectra and results belong to. The
        // other states keep theirs, typed or not: their periods did not change.
        if (!FollowSiteChange(before, {false, HazardStep::Inputs, 1u << ReturnPeriodState(edit)})) {
            Site() = before;
            TellRefusedForHazard({SiteTypedField(edit, s, r).name});
            return false;
        }
        Notify();
        return true;
    case After::StateAg:
        // One ag for the state: the analysis reads the spectrum's, the report the hazard's.
        Site().hazardAg[static_cast<size_t>(s)] = *f;
        [[fallthrough]];
    case After::HazardValue:
        FollowSiteChange(before, {false, HazardStep::None, 1u << s});
        Notify();
        return true;
    }
    return false;
}

bool CommitSiteCoordinates(const std::string* latitude, const std::string* longitude) {
    SeismicSite& st = Site();
    const int32_t oldLatitude = st.siteLatitude, oldLongitude = st.siteLongitude;
    const TypedValueRound round;
    double v = 0;
    const SiteRule degrees{Parse::Scaled, 1000, 3, 0, 180, After::Hazard};
    const TypedField north = SiteTypedField(SiteEdit::Lat, -1, degrees);
    const bool latitudeChanged = latitude && ReadAnalysisSetting(north, *latitude, v) &&
                                 SetIntIfChanged(st.siteLatitude, RoundScaled(v, 1000));
    const SiteRule east{Parse::Scaled, 1000, 3, 0, 360, After::Hazard};
    const TypedField eastward = SiteTypedField(SiteEdit::Lng, -1, east);
    const bool longitudeChanged = longitude && ReadAnalysisSetting(eastward, *longitude, v) &&
                                  SetIntIfChanged(st.siteLongitude, RoundScaled(v, 1000));
    if (!latitudeChanged && !longitudeChanged) return false;
    SeismicSite before = st;
    before.siteLatitude = oldLatitude;
    before.siteLongitude = oldLongitude;
    // Coordinates the grid gives no hazard for are refused (LoadHazardTable has said why): the
    // site keeps the place its hazard, spectra and results belong to.
    if (!FollowSiteChange(before, {false, HazardStep::Coordinates})) {
        st.siteLatitude = oldLatitude;
        st.siteLongitude = oldLongitude;
        if (latitudeChanged && longitudeChanged) TellRefusedForHazard({north.name, eastward.name});
        else TellRefusedForHazard({latitudeChanged ? north.name : eastward.name});
        return false;
    }
    Notify();
    return true;
}

bool CommitZoneChoice(int item) {
    SeismicSite& st = Site();
    const SeismicSite before = st;
    if (!StoreItem(st.zoneChoice, item, 5)) return false;
    st.coordinateMode = item == 5 ? 1 : 0;
    const TypedValueRound round;
    // "Non sismica" keeps the values: nothing reads them.
    if (item != 0) FollowSiteChange(before, {false, HazardStep::Inputs});
    Notify();
    return true;
}

bool CommitConstructionType(int item) {
    const SeismicSite before = Site();
    if (!StoreItem(Site().constructionType, item, 2)) return false;
    const TypedValueRound round;
    FollowSiteChange(before, {true, HazardStep::Inputs});
    Notify();
    return true;
}

bool CommitUseClass(int item) {
    const SeismicSite before = Site();
    if (!StoreItem(Site().useClass, item, 3)) return false;
    const TypedValueRound round;
    FollowSiteChange(before, {true, HazardStep::Inputs});
    // The limit states the class analyses: SLO for classes III and IV, SLD and SLV always, SLC
    // not. A box the user ticked or cleared that the class sets otherwise is told.
    auto statesOf = [](int useClass) { return (useClass >= 2 ? 1 : 0) | 2 | 4; };
    uint8_t& mask = projectSettings.limitStateMask;
    const int oldMask = mask, formerStates = statesOf(before.useClass);
    mask = static_cast<uint8_t>((mask & ~0x0F) | statesOf(item));
    for (int bit = 0; bit < 4; ++bit) {
        const auto state = [bit](int m) { return static_cast<int16_t>((m >> bit) & 1); };
        if (ReplacesSetValue(state(oldMask), state(formerStates), state(mask)))
            TellTypedValue(FillText(LoadStr(kLimitStateReplaced),
                                    {LoadStr(kStateNames + bit),
                                     LoadStr(state(oldMask) ? kAnalysed : kNotAnalysed),
                                     LoadStr(state(mask) ? kAnalysed : kNotAnalysed)}));
    }
    Notify();
    return true;
}

bool CommitSoilCategory(int item) {
    const SeismicSite before = Site();
    if (!StoreItem(Site().soilCategory, item, 4)) return false;
    const TypedValueRound round;
    FollowSiteChange(before, {});
    Notify();
    return true;
}

bool CommitTopography(int item) {
    const SeismicSite before = Site();
    if (!StoreItem(Site().topography, item, 11)) return false;
    const TypedValueRound round;
    FollowSiteChange(before, {});
    Notify();
    return true;
}

namespace {

constexpr int kDmZoneName = 61289, kValueReplaced = 62402;
constexpr int kNotSeismic = 24113, kDmZone1 = 24159;

// Whose the D.M. 1996 zone is, as the site block says: not known where the zone is no longer
// the one that was said of (a release before changed it since), nor in a file of a release
// before.
DmZoneOwner OwnerOfDmZone(const SeismicSite& st) {
    if (st.dmZone < 0 || st.dmZone > 3 || st.dmZoneOwnedZone != 1 + st.dmZone)
        return DmZoneOwner::NotKnown;
    switch (static_cast<DmZoneOwner>(st.dmZoneOwner)) {
    case DmZoneOwner::Site: return DmZoneOwner::Site;
    case DmZoneOwner::User: return DmZoneOwner::User;
    default: return DmZoneOwner::NotKnown;
    }
}

// The zone as it now stands is owner's; true when that was not said before.
bool OwnDmZone(SeismicSite& st, DmZoneOwner owner) {
    const bool said = OwnerOfDmZone(st) == owner;
    st.dmZoneOwner = static_cast<uint8_t>(owner);
    st.dmZoneOwnedZone = static_cast<uint8_t>(1 + std::clamp<int>(st.dmZone, 0, 3));
    return !said;
}

// The D.M. 1996 zone of a site: its NTC 2008 zone, the two lowest as the lowest.
int16_t DmZoneOfSite(const SeismicSite& st) {
    return static_cast<int16_t>(std::clamp(NtcSeismicZone(st), 0, 3));
}

std::string DmZoneText(int zone) {
    return zone >= 1 && zone <= 3 ? LoadStr(kDmZone1 + zone - 1) : LoadStr(kNotSeismic);
}

// The zone's C follows it from formerZone: a C typed, replaced, is told.
void FollowDmZoneIntensity(int16_t formerZone) {
    SeismicSite& st = Site();
    const int16_t old = st.dmIntensity;
    st.dmIntensity = DmZoneIntensity(st.dmZone);
    if (ReplacesSetValue(old, DmZoneIntensity(formerZone), st.dmIntensity))
        TellReplacedSiteValue(SiteEdit::Cs96, 0, old, st.dmIntensity);
}

} // namespace

bool CommitDmZone(int item) {
    SeismicSite& st = Site();
    const int16_t formerZone = st.dmZone;
    if (!InRange(item, 3)) return false;
    const bool changed = SetShortIfChanged(st.dmZone, static_cast<int16_t>(item));
    // The zone in force chosen again in the list is the user's from now on, as another is.
    const bool owned = OwnDmZone(st, DmZoneOwner::User);
    if (!changed && !owned) return false;
    const TypedValueRound round;
    FollowDmZoneIntensity(formerZone);
    Notify();
    return true;
}

void FollowSiteDmZone() {
    SeismicSite& st = Site();
    const DmZoneOwner owner = OwnerOfDmZone(st);
    if (owner == DmZoneOwner::User) return;
    const int16_t formerZone = st.dmZone, zone = DmZoneOfSite(st);
    st.dmZone = zone;
    OwnDmZone(st, DmZoneOwner::Site);
    if (zone == formerZone) return;
    // A zone of a file that does not say whose it is may have been chosen: its replacement is
    // told.
    if (owner == DmZoneOwner::NotKnown)
        TellTypedValue(FillText(LoadStr(kValueReplaced),
                                {LoadStr(kDmZoneName), DmZoneText(formerZone), DmZoneText(zone)}));
    FollowDmZoneIntensity(formerZone);
}

bool DefaultSiteSpectrum(int s) {
    if (!ValidState(s)) return false;
    const auto image = binio::ToImage(projectSettings);
    const TypedValueRound round;
    const SeismicSite before = Site();
    FollowSiteChange(before, {false, HazardStep::None, 1u << s});
    if (binio::ToImage(projectSettings) == image) return false;
    Notify();
    return true;
}

std::string LifeText() { return WholeText(NominalLife()) + "/" + WholeText(ReferenceLife()); }

std::string DmPgaText() {
    return FormatSetting(SiteAccelerationFactor(4), 4) + LoadStr(sGravityUnit);
}

namespace {

double HorizontalBehaviourFactorOf(const SeismicSite& st) {
    return (st.regularityFactor * 0.01) * (st.overstrengthFactor * 0.01) *
           std::min(st.overstrengthRatio * 0.01, 2.5);
}

// qo as the factors of a site give it, in hundredths. Truncated (q is never rounded up); the
// small allowance keeps an exact product such as 1.00 x 2.00 x 1.15 = 2.30 from losing a
// hundredth to binary rounding.
double ComputedQo(const SeismicSite& st) {
    return std::trunc(HorizontalBehaviourFactorOf(st) * 100 + 1e-7);
}

// The SLV pair the factors of a site give, qo within the limits a typed one has.
std::array<int16_t, 2> SlvBehaviourFactorsOf(const SeismicSite& st) {
    return {ToShort(std::clamp(ComputedQo(st), kQoLimits[0] * 100, kQoLimits[1] * 100)), 150};
}

TypedField SpectralField(SpectralEdit edit) {
    switch (edit) {
    case SpectralEdit::Kr: return Field(24212, 0.10, 6.00, 2);
    case SpectralEdit::Ka: return Field(24216, 0.10, 6.00, 2);
    case SpectralEdit::Rs: return Field(24217, 1.00, 5.00, 2);
    default: break;
    }
    return {};
}

// Kr and Ka as the height regularity and the masonry kind give them.
int16_t RegularityFactorOf(int heightRegularity) { return heightRegularity == 1 ? 80 : 100; }
int16_t OverstrengthFactorOf(int reinforcedMasonry) { return reinforcedMasonry == 1 ? 250 : 200; }

// A list choice that sets its factor: a factor the user typed, replaced, is told.
bool StoreFactorChoice(int16_t& choice, int item, int16_t& factor, int16_t (*factorOf)(int),
                       SpectralEdit edit) {
    const SeismicSite before = Site();
    const int16_t formerFactor = factorOf(choice), old = factor;
    if (!StoreItem(choice, item, 1)) return false;
    const TypedValueRound round;
    factor = factorOf(item);
    if (ReplacesSetValue(old, formerFactor, factor))
        TellReplacedValue(SpectralField(edit), old * 0.01, factor * 0.01);
    if (!UpdateSlvBehaviourFactors(before)) Notify();
    return true;
}

} // namespace

double HorizontalBehaviourFactor() { return HorizontalBehaviourFactorOf(Site()); }

bool UpdateSlvBehaviourFactors(const SeismicSite& before) {
    auto& pair = Site().spectrumFactor[2];
    const auto old = pair, former = SlvBehaviourFactorsOf(before);
    const TypedValueRound round;
    pair = SlvBehaviourFactorsOf(Site());
    // A product past the limits of a typed q is brought to them, with a word.
    if (ComputedQo(Site()) != pair[0]) {
        const TypedField qo = SiteTypedField(SiteEdit::Qo, 2, RuleOf(SiteEdit::Qo, 2));
        const char separator = host().DecimalSeparator();
        TellTypedValue(FillText(LoadStr(kComputedToLimit),
                                {qo.name, ShownTypedValue(qo, ComputedQo(Site()) * 0.01, separator),
                                 ShownTypedValue(qo, pair[0] * 0.01, separator)}));
    }
    if (pair == old) return false;
    const SiteEdit edits[2] = {SiteEdit::Qo, SiteEdit::Qv};
    for (size_t c = 0; c < 2; ++c)
        if (ReplacesSetValue(old[c], former[c], pair[c]))
            TellReplacedSiteValue(edits[c], 2, old[c], pair[c]);
    Notify();
    return true;
}

bool UpdateSlvBehaviourFactors() {
    const SeismicSite unchanged = Site();
    return UpdateSlvBehaviourFactors(unchanged);
}

std::string TypedSlvFactorsText() {
    const std::array<int16_t, 2> computed = SlvBehaviourFactorsOf(Site());
    if (Site().spectrumFactor[2] == computed) return {};
    return FillText(LoadStr(kTypedFactors),
                    {FormatSetting(computed[0] * 0.01, 2), FormatSetting(computed[1] * 0.01, 2)});
}

std::string SpectralEditText(SpectralEdit edit) {
    const SeismicSite& st = Site();
    int16_t v = 0;
    switch (edit) {
    case SpectralEdit::EtaO: v = st.spectrumFactor[1][0]; break;
    case SpectralEdit::EtaV: v = st.spectrumFactor[1][1]; break;
    case SpectralEdit::Kr: v = st.regularityFactor; break;
    case SpectralEdit::Ka: v = st.overstrengthFactor; break;
    case SpectralEdit::Rs: v = st.overstrengthRatio; break;
    case SpectralEdit::Qo: v = st.spectrumFactor[2][0]; break;
    case SpectralEdit::Qv: v = st.spectrumFactor[2][1]; break;
    }
    return FormatSetting(v * 0.01, 2);
}

bool CommitSpectralEdit(SpectralEdit edit, const std::string& text) {
    SeismicSite& st = Site();
    int16_t* field = nullptr;
    switch (edit) {
    case SpectralEdit::Kr: field = &st.regularityFactor; break;
    case SpectralEdit::Ka: field = &st.overstrengthFactor; break;
    case SpectralEdit::Rs: field = &st.overstrengthRatio; break;
    default: return false;
    }
    const SeismicSite before = st;
    const TypedValueRound round;
    double v = 0;
    if (!ReadAnalysisSetting(SpectralField(edit), text, v) ||
        !SetShortIfChanged(*field, StoredSetting(Parse::Coded, 100, v)))
        return false;
    // Kr and Ka also scale the pushover's behaviour factor: reported even when qo stays.
    if (!UpdateSlvBehaviourFactors(before)) Notify();
    return true;
}

bool CommitHeightRegularity(int item) {
    SeismicSite& st = Site();
    return StoreFactorChoice(st.heightRegularity, item, st.regularityFactor, RegularityFactorOf,
                             SpectralEdit::Kr);
}

bool CommitReinforcedMasonry(int item) {
    SeismicSite& st = Site();
    return StoreFactorChoice(st.reinforcedMasonry, item, st.overstrengthFactor,
                             OverstrengthFactorOf, SpectralEdit::Ka);
}

void CommitNormativeCode(int item) { SetNormativeCode(item == 0 ? 0 : 1); }

std::string OptionEditText(OptionEdit edit) {
    const ProjectSettings& ps = projectSettings;
    const SeismicSite& st = ps.seismicSite;
    switch (edit) {
    case OptionEdit::Rsn: return FormatSetting(ps.nodeLoadSharing * 0.01, 2, 4);
    case OptionEdit::Ra1: return FormatSetting(ps.liveLoadReductionStorey * 0.01, 2, 4);
    case OptionEdit::Ra2: return FormatSetting(ps.liveLoadReductionAbove * 0.01, 2, 4);
    case OptionEdit::Cpt: return FormatSetting(ps.transverseParticipation * 0.01, 2, 4);
    case OptionEdit::Xhi: return FormatSetting(st.dampingPct * 0.01, 2, 6);
    // Millimetres are kept: shown in full, never rounded to three significant digits.
    case OptionEdit::Dimx:
        return FormatFixedTrimmed(StoredToUserLengthM(st.planDimMax), 3, 2);
    case OptionEdit::Dmin:
        return FormatFixedTrimmed(StoredToUserLengthM(st.planDimMin), 3, 2);
    case OptionEdit::Ema: return FormatSetting(st.accidentalEccentricityPct, 0, 3);
    case OptionEdit::Fsdu1: return FormatSetting(ps.ductilitySafetyLocalisation * 0.01, 2, 6);
    case OptionEdit::Fsdu2: return FormatSetting(ps.ductilitySafetyDamage * 0.01, 2, 6);
    case OptionEdit::Frv: return WholeText(ps.residualForceSlv);
    case OptionEdit::Frc: return WholeText(ps.residualForceSlc);
    case OptionEdit::Nds: return WholeText(ps.incidenceAngleCount);
    }
    return {};
}

bool CommitOptionEdit(OptionEdit edit, const std::string& text) {
    ProjectSettings& ps = projectSettings;
    SeismicSite& st = ps.seismicSite;
    // Each edit's field, its limits and how it is kept: hundredths, millimetres of a length
    // typed in metres, or a whole number.
    struct Rule {
        int name;
        double min, max;
        Parse parse;
        int unit = 0;
    };
    Rule r{};
    int16_t* field = nullptr;
    switch (edit) {
    case OptionEdit::Rsn: r = {24242, 0, 1.0, Parse::Coded}, field = &ps.nodeLoadSharing; break;
    case OptionEdit::Ra1:
        r = {24243, 0.5, 1.0, Parse::Coded}, field = &ps.liveLoadReductionStorey;
        break;
    case OptionEdit::Ra2:
        r = {24244, 0.5, 1.0, Parse::Coded}, field = &ps.liveLoadReductionAbove;
        break;
    case OptionEdit::Cpt:
        r = {24248, 0, 1.0, Parse::Coded}, field = &ps.transverseParticipation;
        break;
    // A damping of 5 % is typed as 0.05.
    case OptionEdit::Xhi: r = {24247, 0, 0.55, Parse::Coded}, field = &st.dampingPct; break;
    case OptionEdit::Dimx: r = {24249, 1, 500, Parse::Scaled, 9400}; break;
    case OptionEdit::Dmin: r = {61248, 1, 300, Parse::Scaled, 9400}; break;
    case OptionEdit::Ema:
        r = {24250, 0, 20, Parse::Whole}, field = &st.accidentalEccentricityPct;
        break;
    case OptionEdit::Fsdu1:
        r = {24251, 1.0, 1.6, Parse::Coded}, field = &ps.ductilitySafetyLocalisation;
        break;
    case OptionEdit::Fsdu2:
        r = {24252, 1.0, 1.6, Parse::Coded}, field = &ps.ductilitySafetyDamage;
        break;
    case OptionEdit::Frv:
        r = {61249, 80, 100, Parse::Whole, kPercentOfPeak}, field = &ps.residualForceSlv;
        break;
    case OptionEdit::Frc:
        r = {61250, 75, 95, Parse::Whole, kPercentOfPeak}, field = &ps.residualForceSlc;
        break;
    case OptionEdit::Nds: r = {61251, 4, 360, Parse::Whole}, field = &ps.incidenceAngleCount; break;
    }
    const TypedValueRound round;
    double v = 0;
    const bool read =
        ReadAnalysisSetting(Field(r.name, r.min, r.max, r.parse == Parse::Whole ? 0 : 2, r.unit,
                                  r.parse == Parse::Whole),
                            text, v);
    // A damping typed as a percentage (above 1, so brought to its limit) is told how it is
    // written.
    double typed = 0;
    if (read && edit == OptionEdit::Xhi && ReadTypedNumber(text, false, typed) && typed >= 1)
        statusText += FillText(LoadStr(kDampingAsFraction),
                               {LocaliseNumbers("0.05", host().DecimalSeparator())});
    bool changed = false;
    int32_t mm = 0;
    // The other dimension, or the other residual force, that an edit moves to keep their order
    // is told: the user may have set it, and under NTC 2008 Dmin is not even shown.
    auto follow = [](auto& field, auto now, int name, double min, double max, int unit,
                     double scale) {
        if (field == now) return;
        const TypedField other = Field(name, min, max, scale == 1 ? 0 : 2, unit, scale == 1);
        TellReplacedValue(other, field / scale, now / scale);
        field = now;
    };
    if (read && edit == OptionEdit::Dimx && StoreCoded(v, 4, mm)) {
        changed = SetIntIfChanged(st.planDimMax, mm);
        if (changed && st.planDimMax < st.planDimMin)
            follow(st.planDimMin, st.planDimMax, 61248, 1, 300, 9400, 1000.0);
    } else if (read && edit == OptionEdit::Dmin && StoreCoded(v, 4, mm)) {
        changed = SetIntIfChanged(st.planDimMin, mm);
        if (changed && st.planDimMin > st.planDimMax)
            follow(st.planDimMax, st.planDimMin, 24249, 1, 500, 9400, 1000.0);
    } else if (read) {
        changed = SetShortIfChanged(*field, StoredSetting(r.parse, 100, v));
    }
    if (edit == OptionEdit::Nds) {
        // The pushover cases are counted by angle: the current case starts again.
        if (!changed) return false;
        currentPshCase = 0;
        InvalidateModel(cdModel);
        return true;
    }
    if (changed && edit == OptionEdit::Frv)
        // SLV is reached no later than SLC: the SLC share never exceeds the SLV one.
        follow(ps.residualForceSlc, std::min(ps.residualForceSlc, ps.residualForceSlv), 61250, 75,
               95, kPercentOfPeak, 1.0);
    if (changed && edit == OptionEdit::Frc)
        follow(ps.residualForceSlv, std::max(ps.residualForceSlv, ps.residualForceSlc), 61249, 80,
               100, kPercentOfPeak, 1.0);
    if (changed) Notify();
    PostFormRequest(tbStatici, rqRefresh);
    return changed;
}

bool CommitShearPartialisation(bool checked) {
    int16_t& field = projectSettings.shearPartialisation;
    if (checked == (field != 0)) return false;
    field = checked ? 1 : 0;
    Notify();
    return true;
}

bool CommitLimitStateBox(int bit, bool checked) {
    uint8_t& mask = projectSettings.limitStateMask;
    if (bit == 2) {
        // A file may hold the bit clear: setting it again is a change to save.
        if (!(mask & 4)) {
            mask |= 4;
            Notify();
        }
        return false;
    }
    if (bit < 0 || bit > 3 || (((mask >> bit) & 1) != 0) == checked) return false;
    mask ^= static_cast<uint8_t>(1u << bit);
    Notify();
    return true;
}

bool CommitPushoverDistribution(int item) {
    if (!StoreItem(projectSettings.pushoverDistribution, item, 2)) return false;
    currentPshCase = 0;
    InvalidateModel(cdModel);
    return true;
}

bool CommitNewBuilding(int item) {
    ProjectSettings& ps = projectSettings;
    const ProjectSettings formerSettings = ps;
    if (!StoreItem(ps.newBuilding, item, 1)) return false;
    const bool isNew = item == 1;
    const TypedValueRound round;
    // The building type gives its knowledge level (LC3 new, LC2 existing); a level the user
    // chose that it replaces is told.
    const int16_t formerLevel = formerSettings.newBuilding == 1 ? 2 : 1;
    ps.knowledgeLevel = isNew ? 2 : 1;
    if (ReplacesSetValue(formerSettings.knowledgeLevel, formerLevel, ps.knowledgeLevel))
        TellTypedValue(FillText(LoadStr(kLevelReplaced),
                                {ListText(kLevelNames, 3, formerSettings.knowledgeLevel),
                                 ListText(kLevelNames, 3, ps.knowledgeLevel)}));
    ResetMasonryFactors(formerSettings);
    // The D.M. 1996 structure factors of the building type; one the user typed is told.
    SeismicSite& st = ps.seismicSite;
    const std::pair<int16_t&, SiteEdit> factors[] = {{st.dmStructure1, SiteEdit::Be196},
                                                     {st.dmStructure2, SiteEdit::Be296}};
    const int16_t formerFactors[] = {200, isNew ? int16_t{200} : int16_t{100}};
    const int16_t newFactors[] = {200, isNew ? int16_t{100} : int16_t{200}};
    for (size_t k = 0; k < 2; ++k) {
        const int16_t old = factors[k].first;
        factors[k].first = newFactors[k];
        if (ReplacesSetValue(old, formerFactors[k], newFactors[k]))
            TellReplacedSiteValue(factors[k].second, 0, old, newFactors[k]);
    }
    ReportMasonryFactors();
    return true;
}

bool CommitKnowledgeLevel(int item) {
    ProjectSettings& ps = projectSettings;
    const ProjectSettings formerSettings = ps;
    if (!StoreItem(ps.knowledgeLevel, item, 2)) return false;
    const TypedValueRound round;
    ResetMasonryFactors(formerSettings);
    ReportMasonryFactors();
    return true;
}
