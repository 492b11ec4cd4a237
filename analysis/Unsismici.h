#pragma once
// Seismic site parameters: reference life and return periods, the site hazard from the NTC 2008
// grid, the island or the zone tables, the elastic spectra of NTC 2008 and D.M. 1996, the
// accidental eccentricity and the return period that matches a given acceleration. Everything
// reads and writes projectSettings.seismicSite.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Uninout.h"
#include "model/Usha256.h"

struct SeismicSite;

// One point of the hazard grid file: 30 unsigned little-endian words.
struct HazardRec {
    uint16_t id;                    // grows by one from west to east along a grid row
    uint16_t longitude;             // thousandths of a degree
    uint16_t latitude;              // thousandths of a degree
    std::array<uint16_t, 9> ag;     // ten-thousandths of g, by hazardReturnPeriods
    std::array<uint16_t, 9> f0;     // x100
    std::array<uint16_t, 9> tcStar; // hundredths of a second

    static constexpr size_t kImageSize = 60;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.U16(0, r.id);
        io.U16(2, r.longitude);
        io.U16(4, r.latitude);
        for (size_t i = 0; i < 9; ++i) {
            io.U16(6 + 2 * i, r.ag[i]);
            io.U16(24 + 2 * i, r.f0[i]);
            io.U16(42 + 2 * i, r.tcStar[i]);
        }
    }
};

// The grid file holds exactly this many records, sorted by ascending longitude.
inline constexpr size_t kHazardGridRecords = 10751;
inline constexpr size_t kHazardGridBytes = kHazardGridRecords * HazardRec::kImageSize;

// Return periods of the grid columns, years.
extern const std::array<int, 9> hazardReturnPeriods;
// Use coefficient Cu of classes I..IV, x10.
extern const std::array<int, 4> useClassCu;
// VR times these gives the return periods of SLO, SLD, SLV, SLC.
extern const std::array<double, 4> limitStateReturnFactors;
// Hazard of the zones 1..4 chosen by hand (record 0 unused).
extern const std::array<HazardRec, 5> zoneHazardRecords;
// Fixed hazard of the island areas outside the grid.
extern const std::array<HazardRec, 5> islandHazardRecords;

// Four record indices and their distance weights, as the interpolation takes them.
using HazardIndices = std::array<int, 4>;
using HazardWeights = std::array<double, 4>;

// Reference life and return periods of the four limit states (0 SLO, 1 SLD, 2 SLV, 3 SLC).
int NominalLife();
int ReferenceLife();
void ComputeReturnPeriods();
// The return periods the construction type and use class of a site give, by limit state.
std::array<int16_t, 4> ReturnPeriodsOf(const SeismicSite& site);

// Every limit state, as a set of bits by state s.
inline constexpr unsigned kAllStates = 0xF;

// Site hazard of the limit states given (bit s, all four by default): from the grid file when
// the site is given by coordinates, else from the zone table.
bool UpdateSiteHazard(unsigned states = kAllStates);
bool LoadHazardTable(unsigned states = kAllStates);
bool HazardFromZone(unsigned states = kAllStates);
// The hazard UpdateSiteHazard gives the inputs of a site block (its coordinates or zone, its
// return periods), written into the hazard fields of another for the states given; no message.
// False, with nothing written, when they give none (no zone, the grid not read, the site
// outside it).
// The vertices of the grid mesh are weighted by their distance on the ground; the release
// before weighted them by the flat distance on the degree grid, and the values it computed stand
// in the files it saved (the two differ by a rounding unit at most sites).
enum class HazardDistance { Ground, FlatDegrees };
bool SiteHazardOf(const SeismicSite& inputs, SeismicSite& into, unsigned states,
                  HazardDistance distance = HazardDistance::Ground);
bool IslandHazardZone(int32_t longitude, int32_t latitude, HazardIndices& indices);
bool FindHazardGridPoints(std::span<const HazardRec> records, int32_t longitude, int32_t latitude,
                          HazardIndices& indices);
double GeoDistanceKm(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2);
void InterpolateHazard(std::span<const HazardRec> records, int returnPeriod,
                       const HazardIndices& indices, const HazardWeights& weights, int16_t& tcStar,
                       int16_t& f0, int16_t& ag);

// The grid file path, and the whole file decoded; false when it is missing, not exactly
// kHazardGridBytes long, not the content the program takes or not a sound grid (records then
// empty).
std::string HazardGridPath();
bool ReadHazardGrid(std::vector<HazardRec>& records);
// kUnreadable: the file is there but could not be opened or read (a folder, a FIFO, a file the
// user may not read, a disk error), with the reason in *reason, in the project opener's words.
enum class HazardGridState { kRead, kMissing, kUnreadable, kDamaged };
HazardGridState ReadHazardGridState(std::vector<HazardRec>& records, std::string* reason = nullptr);
// The records are those of the public grid could be: kHazardGridRecords of them, sorted by
// longitude, every point in Italy and every value within the grid's ranges, ag growing with the
// return period.
bool HazardGridSound(std::span<const HazardRec> records);

// The SHA-256 of the grid file the build wrote beside the program, compiled in from the same
// build: damage that keeps every value in range (a flipped bit, records swapped, values scaled)
// would otherwise pass for the grid.
extern const Sha256Digest builtHazardGridDigest;
// While one lives, the grid reader takes the given content in place of the build's own: for a
// grid written by a test.
class AcceptedHazardGrid {
public:
    explicit AcceptedHazardGrid(std::span<const uint8_t> content);
    ~AcceptedHazardGrid();
    AcceptedHazardGrid(const AcceptedHazardGrid&) = delete;
    AcceptedHazardGrid& operator=(const AcceptedHazardGrid&) = delete;

private:
    std::optional<Sha256Digest> m_previous;
};

// Subsoil (0..4 = A..E) and topographic factors of NTC 2008 Tables 3.2.V and 3.2.VI.
// agG in g, f0 plain, tcStar in seconds.
double SoilFactorSs(int soilCategory, double agG, double f0);
double SoilFactorCc(int soilCategory, double tcStar);
double TopographicFactor(int topography);

// Spectrum parameters of limit state s from its hazard, soil and topography; of the project's
// site, or of another site block.
void ComputeSiteSpectrum(int s);
void ComputeSiteSpectrum(SeismicSite& site, int s);
void UpdateSiteSpectra();
double VerticalAmplification(int s);

// The ground acceleration of limit state s's horizontal action, fraction of g, before the
// regional reduction: what the analysis takes as the state's ag, and the report prints.
double SiteActionAg(int s);

// Spectra by spectrum index k: 0 SLC, 1 SLV, 2 SLD, 3 SLO, 4 D.M. 1996. Fractions of g.
double SiteAccelerationFactor(int k);
double ElasticSpectrum(int k, double eta, double period);
double VerticalSpectrum(int k, double eta, double period);

// Non-zero when the site is seismic under the code in force.
int SeismicZone();
// The NTC 2008 zone of a site: the zone chosen, or for a site given by its coordinates the one
// its ag at 475 years falls in (0,05 / 0,15 / 0,25 g), whatever the project's return periods; 0
// when it is not seismic. Where that ag is not known (a file of a release before opened without
// the hazard grid) the SLV ag stands for it, as the releases before read it.
int NtcSeismicZone(const SeismicSite& site);
// The return period the zones are defined on, years.
inline constexpr int kZoneReturnPeriod = 475;
// Whether the site's ag at 475 years was found for its coordinates as they stand.
bool SiteAg475Known(const SeismicSite& site);
// A site given by its coordinates whose ag at 475 years is not known for them (a file of a
// release before) finds it in the hazard grid, without a word; false where it cannot be had.
bool FindSiteAg475(SeismicSite& site);
// D.M. 1996 seismic intensity coefficient (x100) of a zone.
int16_t DmZoneIntensity(int zone);
// Additional eccentricity of the storey masses, cm.
double AccidentalEccentricity();

// Where a return period the searches of SiteHazardCurve found lies against the grid's periods.
// Both stop at the last (2475 years): a capacity found there or past it, and what is read off
// it, is a lower bound. The spectrum search also stops at the first (30 years): an upper bound
// there (a period of 0, no search run, is no bound).
Bound PgaReturnBound(double years);
Bound SpectrumReturnBound(double years);

// Why the site hazard could not give a value.
enum class HazardFault { kNone, kGridMissing, kGridUnreadable, kGridDamaged, kOutsideGrid };

// The hazard of the site as the two return-period searches read it: the record of a zone chosen
// by hand, the record of an island area, else the four grid points around the site, from the
// grid file read once here. Without it the searches give no value and Fault() tells why.
struct SiteHazardSource;

class SiteHazardCurve {
public:
    SiteHazardCurve();
    ~SiteHazardCurve();
    SiteHazardCurve(const SiteHazardCurve&) = delete;
    SiteHazardCurve& operator=(const SiteHazardCurve&) = delete;

    HazardFault Fault() const { return m_fault; }
    // kGridUnreadable: why, in the project opener's words.
    const std::string& Reason() const { return m_reason; }
    // Return period (years, at most 3000) whose site ag equals a ground acceleration (fraction
    // of g); 0 below a thousandth of g.
    std::optional<int> ReturnPeriodForPga(double pga) const;
    // Return period (years, 30..2475) at which the spectrum at a period reaches a target
    // acceleration, and the site ag there (thousandths of g).
    struct SpectrumReturn {
        double years = 0;
        float ag = 0;
    };
    std::optional<SpectrumReturn> ReturnPeriodForSpectrum(double period, double target) const;

private:
    std::unique_ptr<SiteHazardSource> m_source;
    HazardFault m_fault = HazardFault::kNone;
    std::string m_reason;
};

// Horizontal elastic spectrum for given hazard values with the stored SLV soil and topography.
double SpectrumForHazard(int16_t ag, int16_t f0, int16_t tcStar, double eta, double period);

// The values derived from the site hazard after the analysis (return periods and accelerations
// of the capacity) are left without a number when the hazard fails them; the user is told why
// once for all the values one command computes: the outermost notice alive tells the first
// fault noted while it lived, when it ends.
class HazardNotice {
public:
    HazardNotice();
    ~HazardNotice();
    HazardNotice(const HazardNotice&) = delete;
    HazardNotice& operator=(const HazardNotice&) = delete;
};
// Notes a fault for the notice alive; with none, tells the user at once.
void NoteHazardFault(HazardFault fault, const std::string& reason = {});
