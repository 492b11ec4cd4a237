// The text chapters of the report and the block of the analysis parameters: string-table texts
// filled with the project's data and check results.
#include <algorithm>

#include "analysis/Unlimit.h"
#include "analysis/Unset.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "model/Ubinio.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "output/Unrel.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

std::string Num(double value, int decimals) {
    return ReportNumber(value, decimals);
}

const std::string& S(int id) { return LoadStr(id); }

std::string F(int id, const std::vector<std::string>& args) { return FillFormat(S(id), args); }

bool Ntc() { return Ntc2008InForce(); }
// Results count as current when modelState[6] is nonzero; every chapter below gates its result
// sentences on this test.
bool Analysed() { return modelState[6] != 0; }
bool Seismic() { return SeismicZone() != 0; }
const SeismicSite& Site() { return projectSettings.seismicSite; }

// The largest structure factor q = fe/fy of the equivalent bilinear system that passes.
constexpr double kStructureFactorLimit = 3.0;
// The limit as text with one decimal, so the sentences that quote it and the comparison in the
// conclusions share one constant.
std::string StructureFactorLimit() { return Num(kStructureFactorLimit, 1); }

// Bit k of limitStateMask selects limit state k; every caller here passes k from 0 to 3. Mask
// 0b0101, for example, selects states 0 and 2.
bool StateSelected(int k) { return (projectSettings.limitStateMask >> k) & 1; }

// No bounds check: k must be a valid index of checkSummary.
const CheckSummaryRec& Slot(int k) { return checkSummary[size_t(k)]; }
// "---": a limit state no case gave a factor for.
constexpr int kNoFactor = 26414;
// The foundation segments whose resultant leaves their base: the check cannot be made.
constexpr int kResultantOutside = 50228;
// The checks chapter of a report without current results.
constexpr int kNotAnalysedText = 50229;
bool Active(int k) { return Slot(k).active != 0; }

// Names of the selected limit states from the ids first..first+3, with a separator before
// every name but the first or after every name.
std::string StateList(int first, const std::string& sep, bool after) {
    // With states 0 and 2 selected and sep ",", after false gives "S(first),S(first+2)" and after
    // true gives "S(first),S(first+2),", with the trailing separator.
    std::string out;
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        if (!StateSelected(k)) continue;
        if (after)
            out += S(first + k) + sep;
        else
            out += (any ? sep : "") + S(first + k);
        any = true;
    }
    return out;
}

// Zones 1 to 4 become numerals; 0 or any value outside that range falls back to text 50085.
std::string RomanZone(int zone) {
    static const char* const names[] = {"", "I", "II", "III", "IV"};
    return zone > 0 && zone < 5 ? names[zone] : S(50085);
}

// Out-of-range stored values take the first or last of the count texts: index 5 with count 3 reads
// first+2. The count must be at least 1, or the clamp bounds cross.
std::string Pick(int index, int first, int count) {
    return S(first + std::clamp(index, 0, count - 1));
}

// soilCategory is clamped to 0..4 and read as a letter from 'A', so 2 gives "C" and 7 gives "E".
std::string SoilCategory() { return std::string(1, char('A' + std::clamp<int>(Site().soilCategory, 0, 4))); }
// topography is divided by 3 before clamping: 7 gives 7/3 = 2, then "T3"; 9 or more gives "T4";
// small negatives truncate to 0 and give "T1".
std::string TopoCategory() { return "T" + std::to_string(std::clamp(Site().topography / 3, 0, 3) + 1); }

// A label followed by its value, as one line.
void LabelLine(std::vector<std::string>& buf, int label, const std::string& value) {
    // Label and value are joined with nothing between them, so any separator must be part of the
    // label text.
    buf.push_back(S(label) + value);
}

} // namespace

// Each printf-style field, whatever its conversion letter, is replaced by the next argument in
// order. A field past the last argument comes out empty, extra arguments are ignored, and "%%"
// gives "%". Example: "q = %5.2f of %d" with {"3.1", "4"} gives "q = 3.1 of 4".
std::string FillFormat(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Skips the flag, width, precision and 'l' characters, so that j lands on the conversion
        // letter.
        size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0123456789.l").find(format[j]) !=
                                        std::string_view::npos)
            ++j;
        // A field cut off by the end of the format is copied as it stands rather than filled.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        if (next < args.size()) out += args[next];
        // next advances even when no argument is left, so every later field also stays empty.
        ++next;
        // Setting i to the conversion letter lets the loop's ++i step past it.
        i = j;
    }
    return out;
}

// The heading and chapter order is fixed. The site, seismic-model and conclusions chapters are
// written only for an analysed model on a seismic site; the meter steps once at the end.
void cRelazione::WriteReportText() {
    // Computed once, so that both gated blocks follow the same answer.
    const bool both = Analysed() && Seismic();
    WriteHeading1(S(50006));
    WriteHeading2(S(50007));
    WriteIntroChapter();
    WriteHeading2(S(50008));
    WriteCodesChapter();
    WriteHeading2(S(50009));
    WriteChecksOverviewChapter();
    if (both) {
        WriteHeading2(S(50010));
        WriteSiteChapter();
        WriteHeading2(S(50011));
        WriteSeismicModelChapter();
    }
    WriteHeading2(S(50012));
    WriteSoftwareChapter();
    if (both) {
        WriteHeading2(S(50013));
        WriteConclusionsChapter();
    }
    StepMeter(1);
}

namespace {
// i is not checked against the size of generalTexts.
std::string GeneralText(size_t i) { return binio::GetText(modelCounts.generalTexts[i]); }

// A phrase left empty (no town, no engineer) leaves one blank between its neighbours, not two.
std::string SingleSpaced(std::string text) {
    // std::unique with this predicate drops every blank that follows a blank, so "a  b   c"
    // becomes "a b c"; single leading or trailing blanks stay.
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
               text.end());
    return text;
}
} // namespace

void cRelazione::WriteIntroChapter() {
    const int levels = modelCounts.livCount;
    // Below 3 levels a fixed text is used; otherwise the count quoted is levels-1, so 4 levels
    // reads "3".
    const std::string levelsPhrase =
        levels < 3 ? S(50015) : F(50014, {std::to_string(levels - 1)});
    const std::string town = GeneralText(1);
    // An empty town gives a lone blank, which SingleSpaced then merges with its neighbours.
    const std::string sitePhrase = town.empty() ? " " : F(50016, {town});
    // The buffer is cleared, filled, and passed to FlushParagraphs with the style set just before
    // it.
    cellBuffer.clear();
    cellBuffer.push_back(SingleSpaced(F(50017, {GeneralText(0), levelsPhrase, sitePhrase, GeneralText(4)})));
    cellBuffer.push_back(S(50018));
    SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
    FlushParagraphs();
}

void cRelazione::WriteCodesChapter() {
    // The style is set again before every line.
    auto line = [&](int id) {
        SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
        WriteLine(S(id));
    };
    // Each pair uses two consecutive ids, a heading and its body: pair(50020) writes 50020 and
    // then 50021.
    auto pair = [&](int title) {
        WriteHeading3(S(title));
        line(title + 1);
    };
    cellBuffer.clear();
    line(50019);
    pair(50020);
    pair(50022);
    if (!Ntc()) {
        pair(50024);
        pair(50026);
        WriteLine(S(50028));
        pair(50029);
        // A nonzero dmZone adds four more pairs, ids 50031 through 50038.
        if (Site().dmZone != 0)
            for (int id : {50031, 50033, 50035, 50037}) pair(id);
    } else {
        pair(50039);
        // The extra block with its blank line and three pairs appears only when zoneChoice is
        // nonzero.
        if (Site().zoneChoice != 0) {
            WriteLine("");
            WriteLine(S(50041));
            for (int id : {50042, 50044, 50046}) pair(id);
        }
    }
    SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
    FlushParagraphs();
}

void cRelazione::WriteChecksOverviewChapter() {
    std::vector<std::string>& b = cellBuffer;
    b.clear();
    // Without current results no check stands made: the report says so, and lists none.
    if (!Analysed()) {
        b.push_back(S(kNotAnalysedText));
        SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
        FlushParagraphs();
        return;
    }
    // The opening sentence depends on which code is in force, here and at 217 and 218.
    b.push_back(S(Ntc() ? 50048 : 50049));
    // Under the current code a seismic site lists its selected states, comma-joined; under the
    // older code a fixed text stands instead.
    if (Seismic()) b.push_back(Ntc() ? F(50054, {StateList(50050, ",", false)}) : S(50055));
    b.push_back(S(50056));
    // The checks made, as the conclusions and the tables state them: the overturning check with
    // no section computed is not among them.
    // A check some element cannot be made on says how many, here as in the conclusions, which
    // a report of a site that is not seismic has not.
    const auto notCheckable = [&b](const std::string& sentence) {
        if (!sentence.empty()) b.push_back(sentence);
    };
    // Checks 0 to 5 map to texts 50057 to 50062 in the same order.
    for (int k = 0; k <= 5; ++k) {
        if (!CheckMade(k)) continue;
        b.push_back(S(50057 + k));
        notCheckable(NotCheckableSentence(k));
    }
    if (CheckMade(6)) b.push_back(S(Ntc() ? 50063 : 50064));
    // Under the current code checks 12 to 15 take texts 50065 to 50068; under the older one only
    // check 15 is stated, with text 50069.
    if (Ntc()) {
        for (int k = 0; k < 4; ++k)
            if (CheckMade(12 + k)) b.push_back(S(50065 + k));
    } else if (CheckMade(15)) {
        b.push_back(S(50069));
    }
    if (CheckMade(7) || CheckMade(8)) {
        b.push_back(S(50070));
        // The count follows the foundation sentence only when at least one segment's resultant is
        // outside its base.
        if (const int outside = FoundationsOutsideBase(); outside > 0)
            b.push_back(F(kResultantOutside, {std::to_string(outside)}));
    }
    if (CheckMade(ckStaticOverturning) || CheckMade(ckSeismicOverturning)) b.push_back(S(50071));
    if (CheckMade(11)) b.push_back(S(50072));
    b.push_back(S(50073));
    // The reductions are printed as what remains: a stored 30 reads "70%".
    b.push_back(F(50074, {std::to_string(100 - projectSettings.liveLoadReductionStorey) + "%",
                          std::to_string(100 - projectSettings.liveLoadReductionAbove) + "%"}));
    b.push_back(S(50075));
    // At most five combinations are named, with texts 50076 to 50080; fewer when fewer exist.
    for (int c = 0; c < 5 && c < int(combinations.size()); ++c)
        b.push_back(F(50076 + c, {binio::GetText(combinations[size_t(c)].name)}));
    for (int id : {50081, 50082, 50083}) b.push_back(S(id));
    if (Ntc()) b.push_back(S(50084));
    SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
    FlushParagraphs();
}

void cRelazione::WriteSiteChapter() {
    const SeismicSite& s = Site();
    std::vector<std::string>& b = cellBuffer;
    b.clear();
    if (!Ntc()) {
        b.push_back(S(50086));
        b.push_back(S(50087));
        LabelLine(b, 50088, RomanZone(s.dmZone));
        // The older code's coefficients are stored in hundredths and printed with two decimals:
        // 125 reads 1.25.
        LabelLine(b, 50089, Num(s.dmIntensity * 0.01, 2));
        LabelLine(b, 50090, Num(s.dmFoundation * 0.01, 2));
        LabelLine(b, 50091, Num(s.dmStructure1 * 0.01, 2));
        LabelLine(b, 50092, Num(s.dmStructure2 * 0.01, 2));
        LabelLine(b, 50093, Num(s.dmProtection * 0.01, 2));
        LabelLine(b, 50094, std::to_string(s.accidentalEccentricityPct) + " cm");
    } else {
        b.push_back(S(50104));
        // Each selected state adds its own text, 50105+k.
        for (int k = 0; k < 4; ++k)
            if (StateSelected(k)) b.push_back(S(50105 + k));
        b.push_back(S(50109));
        b.push_back(S(50110));
        // Latitude and longitude are stored in thousandths and printed with three decimals;
        // without coordinates the zone is given instead.
        if (s.coordinateMode != 0)
            b.push_back(F(50111, {Num(s.siteLatitude * 0.001, 3), Num(s.siteLongitude * 0.001, 3)}));
        else
            b.push_back(F(50112, {RomanZone(s.zoneChoice)}));
        // The construction type picks among three texts from 50095 and the use class among four
        // from 50098; out-of-range values clamp.
        b.push_back(F(50113, {Pick(s.constructionType, 50095, 3), Pick(s.useClass, 50098, 4),
                              S(s.reinforcedMasonry != 0 ? 50103 : 50102), SoilCategory(),
                              TopoCategory()}));
        b.push_back(F(50114, {std::to_string(NominalLife()), std::to_string(ReferenceLife())}));
        for (size_t k = 0; k < 4; ++k) {
            if (!StateSelected(int(k))) continue;
            // Each selected state uses five consecutive ids from 50115+5k: its title, then four
            // labelled values. State 3 ends at 50134, which is why the closing text is 50135.
            const int base = 50115 + 5 * int(k);
            b.push_back(S(base));
            LabelLine(b, base + 1, std::to_string(s.returnPeriod[k]));
            LabelLine(b, base + 2, Num(SiteActionAg(int(k)), 3));
            LabelLine(b, base + 3, Num(s.hazardF0[k] * 0.01, 2));
            LabelLine(b, base + 4, Num(s.hazardTcStar[k] * 0.01, 2));
        }
        b.push_back(S(50135));
    }
    SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
    FlushParagraphs();
}

void cRelazione::WriteSeismicModelChapter() {
    const ProjectSettings& ps = projectSettings;
    std::vector<std::string>& b = cellBuffer;
    b.clear();
    // The six fixed texts 50136 to 50141, inclusive.
    for (int id = 50136; id <= 50141; ++id) b.push_back(S(id));
    b.push_back(S(Ntc() ? 50142 : 50143));
    b.push_back(S(50144));
    const int angles = ps.incidenceAngleCount;
    // Integer division gives the angle step: 8 angles read 45, 7 read 51. A count of zero reads
    // "0" rather than dividing by zero.
    const std::string step = std::to_string(angles > 0 ? 360 / angles : 0);
    b.push_back(F(Ntc() ? 50145 : 50146, {step, std::to_string(angles)}));
    for (int id : {50147, 50148, 50149}) b.push_back(S(id));
    if (Ntc()) {
        const std::string states = StateList(50150, ",", false);
        b.push_back(S(50171));
        // Both safety factors are stored in hundredths, so their product times 0.0001 is the
        // combined factor: 120 and 110 give 1.32. The sentence appears only when one of them is
        // above 1.00.
        if (ps.ductilitySafetyLocalisation > 100 || ps.ductilitySafetyDamage > 100)
            b.push_back(F(50172, {Num(ps.ductilitySafetyLocalisation * ps.ductilitySafetyDamage *
                                          0.0001, 2)}));
        if (StateSelected(0)) b.push_back(S(50173));
        if (StateSelected(1)) b.push_back(S(50174));
        // A stored 100 takes the fixed text 50176; any other value quotes the reduction 100 minus
        // the value, so 85 reads 15.
        if (StateSelected(2))
            b.push_back(S(50175) + (ps.residualForceSlv == 100
                                        ? S(50176)
                                        : F(50177, {Num(100 - ps.residualForceSlv, 0)})));
        if (StateSelected(3)) b.push_back(F(50178, {Num(100 - ps.residualForceSlc, 0)}));
        b.push_back(F(50179, {states}));
        b.push_back(F(50180, {StructureFactorLimit()}));
        for (int id : {50181, 50182}) b.push_back(S(id));
    } else {
        for (int id : {50183, 50184, 50185}) b.push_back(S(id));
    }
    SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
    FlushParagraphs();
}

void cRelazione::WriteSoftwareChapter() {
    std::vector<std::string>& b = cellBuffer;
    b.clear();
    if (Ntc()) b.push_back(S(50191));
    // The sentences that the analysis was run and its results are the writer's own wait for
    // the results.
    if (Analysed()) b.push_back(S(50192) + S(51039));
    for (int id : {50194, 50195, 50196, 50197, 50198, 50199, 50200})
        if (id != 50197 || Analysed()) b.push_back(S(id));
    SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
    FlushParagraphs();
}

void cRelazione::WriteConclusionsChapter() {
    std::vector<std::string>& b = cellBuffer;
    b.clear();
    const bool seismic = Seismic();
    auto verdict = [](bool ok) { return S(ok ? 50211 : 50212); };
    if (Analysed()) {
        // Each check's sentence with its worst ratio, or, for the checks some element can
        // leave without one, the sentence that says so.
        struct Row {
            int slot, id, notCheckableId;
            bool seismicOnly;
        };
        // Per row: the summary slot, its ratio sentence, the sentence used when some element
        // cannot be checked (0 when the check has none), and whether the row applies only to a
        // seismic site.
        static const Row rows[] = {{3, 50213, 0, false},     {4, 50214, 66301, false},
                                   {5, 50215, 66302, false}, {6, 50216, 0, true},
                                   {7, 50217, 66303, false}, {8, 50218, 66304, true},
                                   {9, 50219, 0, false},     {10, 50220, 0, true}};
        for (const Row& r : rows) {
            // No section computed: the overturning check was not made, and says so once.
            if (r.slot == ckStaticOverturning && !CheckMade(r.slot)) b.push_back(S(50227));
            // Checks not made are skipped, and so are seismic-only rows on a site that is not
            // seismic.
            if (!CheckMade(r.slot) || (r.seismicOnly && !seismic)) continue;
            // When some element could not be checked, these two sentences replace the ratio
            // sentence.
            if (r.notCheckableId != 0 && ElementsNotCheckable(r.slot) > 0) {
                b.push_back(S(r.notCheckableId));
                b.push_back(NotCheckableSentence(r.slot));
                continue;
            }
            // A ratio at the summary's ceiling reads as the bound the tables show.
            double shown = 0;
            const Bound bound = ShownWorstRatio(r.slot, shown);
            // The ratio is shown as a percentage with two decimals (0.8734 reads 87.34). The
            // verdict, though, comes from the slot's unrounded worstRatio.
            b.push_back(F(r.id, {BoundText(bound, Num(shown * 100, 2)),
                                 verdict(Slot(r.slot).worstRatio <= 1)}));
        }
        // Text 50221 is added when slot 11 is active, independent of the rows above.
        if (Active(11)) b.push_back(S(50221));
    }
    if (Analysed() && seismic && Ntc()) {
        b.push_back(S(50222));
        // Zero-initialised, then filled with one maximum q* per limit state.
        std::array<double, 4> q{};
        PushoverQStarMaxima(q);
        std::string exceeding;
        int exceedCount = 0;
        for (int k = 0; k < 4; ++k) {
            // The negated test also leaves out a NaN. With states 0 and 2 selected and q* of 2.5
            // and 3.4, only state 2 exceeds, so exceedCount is 1 and the singular text 50225 is
            // chosen.
            if (!StateSelected(k) || !(q[size_t(k)] > kStructureFactorLimit)) continue;
            exceeding += (exceedCount ? ", " : "") + S(50150 + k);
            ++exceedCount;
        }
        // after is true here, so each name carries its trailing comma.
        const std::string all = StateList(50150, ",", true);
        if (exceedCount == 0)
            b.push_back(F(50223, {all, StructureFactorLimit()}));
        else
            b.push_back(F(50224, {all, StructureFactorLimit(), S(exceedCount == 1 ? 50225 : 50226),
                                  exceeding}));
        // The verdict every table gives, its q* included; a factor past the search's ceiling
        // reads as the tables show it.
        for (int k = 0; k < 4; ++k) {
            if (!StateSelected(k)) continue;
            double m = 0;
            const bool bound = ShownSafetyMinimum(12 + k, m) == Bound::kAtLeast;
            // There are three cases: no minimum gives the "---" text, a minimum at the search's
            // ceiling gives its bound text, and any other is printed with two decimals.
            const std::string shown = !HasSafetyMinimum(Slot(12 + k)) ? S(kNoFactor)
                                      : bound                         ? SafetyBoundText(12 + k)
                                                                      : Num(m, 2);
            b.push_back(F(50232 + k, {shown, verdict(PushoverCheckPassed(12 + k))}));
        }
    } else if (Analysed() && seismic) {
        const SeismicSite& s = Site();
        // The slot holds the ratio over the required factor; the sentence sets the ratio itself
        // beside that factor, with the verdict of the tables.
        const double required = Dm96RequiredFactor(s.dmSafetyUltimate);
        const double m = Slot(15).minimum * required;
        const bool passed = PushoverCheckPassed(15);
        b.push_back(S(50238));
        b.push_back(
            F(50239, {Num(m, 2), S(passed ? 50236 : 50237), Num(required, 2), verdict(passed)}));
        // Below 100 the regional reduction adds a sentence on the reduced coefficients. With
        // dmIntensity 10, reduction 80 and m 1.8, the numbers are 0.1·1.8·0.8 = 0.144 and 0.1·0.8
        // = 0.08.
        if (s.regionalReduction < 100) {
            const double c = s.dmIntensity * 0.01, r = s.regionalReduction * 0.01;
            // Passed as the tables pass a factor: at 1 the sustainable coefficient is the
            // reduced one.
            const bool ok = m >= 1;
            b.push_back(F(50240, {Num(m, 2), S(ok ? 50241 : 50242), Num(c * m * r, 4),
                                  S(ok ? 50236 : 50237), Num(c * r, 4), S(ok ? 50243 : 50244)}));
        }
    }
    SetParagraphStyle(raLeft, rsOneAndHalf, BaseSize(), false, false);
    FlushParagraphs();
}

namespace {
// Smallest and largest confidence factor over the masonry types of the code in force.
std::string ConfidenceRange(bool ntc) {
    // The first valid row sets both ends, and null rows are skipped. With no valid rows, both ends
    // stay 0.
    int lo = 0, hi = 0;
    bool any = false;
    for (int i = 0; i < modelCounts.murCount; ++i) {
        const MurRec* m = murTable.at(i);
        if (!m) continue;
        // The factor is read from the field for the code in force.
        const int v = ntc ? m->confidence : m->confidenceOld;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    return Num(lo * 0.01, 2) + " / " + Num(hi * 0.01, 2);
}
} // namespace

void cRelazione::WriteAnalysisParameters() {
    const ProjectSettings& ps = projectSettings;
    const SeismicSite& s = ps.seismicSite;
    WriteHeading2(S(50245));
    // Two left-aligned columns of 600 and 400 thousandths, in the same form that FittedFormat
    // builds.
    SetColumnFormat("<600|<400");
    // Each row clears the buffer, adds label and value, and writes them as one table row.
    auto row = [&](int label, const std::string& value) {
        cellBuffer.clear();
        cellBuffer.push_back(S(label));
        cellBuffer.push_back(value);
        WriteTableRow();
    };
    // planDimMax is stored in thousandths and printed in metres: 12500 reads 12.50 m.
    const std::string dmax = Num(s.planDimMax * 0.001, 2) + " m";
    if (Ntc()) {
        // Coordinates take precedence over the zone, and both rows require a nonzero zoneChoice;
        // with zoneChoice 0 no location row is written.
        if (s.zoneChoice != 0 && s.coordinateMode != 0)
            row(51000, F(51001, {Num(s.siteLatitude * 0.001, 3), Num(s.siteLongitude * 0.001, 3)}));
        else if (s.zoneChoice != 0)
            row(51002, RomanZone(s.zoneChoice));
        std::string states;
        // The state names are joined with no separator, so the texts 51035 to 51038 must carry
        // their own.
        for (int k = 0; k < 4; ++k)
            if (StateSelected(k)) states += S(51035 + k);
        row(51003, states);
        row(51004, Pick(s.constructionType, 51020, 3));
        row(51005, Pick(s.useClass, 51023, 4));
        row(51006, S(s.reinforcedMasonry != 0 ? 50103 : 50102));
        row(51007, SoilCategory());
        row(51008, TopoCategory());
        row(51009, Num(s.regionalReduction * 0.01, 2));
        row(51010, dmax);
        row(51011, Num(s.planDimMin * 0.001, 2) + " m");
        row(51012, std::to_string(s.accidentalEccentricityPct) + "% Dmax");
        row(51013, S(51014));
        row(51015, ConfidenceRange(true));
        // The same combined ductility factor as in the seismic-model chapter, here written
        // whatever its value.
        row(51016, Num(ps.ductilitySafetyLocalisation * ps.ductilitySafetyDamage * 0.0001, 2));
        row(51017, Num(ps.residualForceSlv * 0.01, 2) + " Fmax");
        row(51018, Num(ps.residualForceSlc * 0.01, 2) + " Fmax");
        row(51019, Num(s.dampingPct * 0.01, 2));
    } else {
        static const char* const zones[] = {"", "1", "2", "3"};
        // Only zones 1 to 3 print as digits; any other value falls back to text 50085.
        row(51002, s.dmZone > 0 && s.dmZone < 4 ? std::string(zones[s.dmZone]) : S(50085));
        row(51027, Num(s.dmIntensity * 0.01, 2));
        row(51028, Num(s.dmFoundation * 0.01, 2));
        // Two coefficients in hundredths are multiplied, so 110 and 120 give 1.32.
        row(51029, Num(s.dmStructure1 * s.dmStructure2 * 0.0001, 2));
        row(51030, Num(s.dmProtection * 0.01, 2));
        row(51009, Num(s.regionalReduction * 0.01, 2));
        row(51031, Num(SiteAccelerationFactor(4), 4) + " g");
        row(51010, dmax);
        row(51012, std::to_string(s.accidentalEccentricityPct) + " %Dmax");
        row(51013, S(51014));
        row(51032, S(51033));
        row(51015, ConfidenceRange(false));
        row(51034, Num(ps.residualForceSlc * 0.01, 2) + " Fmax");
    }
    // Leaves the buffer empty for whatever is written next.
    cellBuffer.clear();
    StepMeter(1);
}
