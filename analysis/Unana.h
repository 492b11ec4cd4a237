#pragma once
// The analysis state (cAnalisi) and the pushover results store (cRisAnalisi), with the records
// they keep. Records the project file stores whole describe their image with kImageSize and
// Layout; pointers of the original images are 4-byte slots that memory holds as containers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "analysis/Unmdl.h"
#include "analysis/Unpack.h"
#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Umapped.h"

constexpr int kMaxModes = 18; // modes kept by the modal analysis
constexpr int kMaxCurvePoints = 1024;
constexpr int kPushoverStates = 7; // states 0..6 of a scan

// The state of one rigid-floor storey (x, y, rotation); memory only, created zeroed.
struct StoreyRec {
    uint8_t reserved;
    std::array<double, 5> maxRatio; // largest ratio of the segments for limits 1..4 and collapse
    double refX, refY;              // storey reference point, cm
    double stiffnessCentreX, stiffnessCentreY;
    std::array<std::array<double, 3>, 3> matrix;      // stiffness, then its inverse in place
    std::array<std::array<double, 3>, 3> flexibility; // working copy of the inverse
    std::array<double, 3> unitDisplacement;
    std::array<double, 3> displacement;
    std::array<double, 3> stepDisplacement;
    std::array<double, 3> reserved3;
    std::array<double, 3> loadVector;
    std::array<double, 3> residual;
    std::array<double, 3> axialInverse; // (yy/det, xx/det, -xy/det)
    bool singular; // the stiffness could not be inverted; matrix and flexibility are zero
};

// The four values of a static out-of-plane section check.
struct SectionCheck {
    double e, n, sigma, phi;
};

// The four values of a foundation pressure check.
struct FoundationPressure {
    double e, n, sigma1, sigma2;
};

// One element (segment or spandrel) of a level with its local check values; cm, kgf. Plain
// data; the file's two pointer slots are memory's links to the model records.
struct ElementCheckRec {
    int16_t index; // segments: running index in the level; spandrels: index in their wall
    int16_t level; // segments only
    int16_t reserved4;
    int16_t pan;
    int16_t par;
    int16_t trt;
    int16_t corType; // segments only
    // The overturning section as the file records it, for the releases that read it: the save
    // writes SectionOfElement's, the load drops what it finds; read by nobody.
    int16_t storedRib;
    SegmentRec* segment;   // image: pointer at 16; null for a spandrel
    SpandrelRec* spandrel; // image: pointer at 20; null for a segment
    double windShear;      // in-plane wind shear
    double tieForce;       // magnitude of the stretch's tie force
    double slenderness;
    double ea; // accidental eccentricity H/200
    SectionCheck outEnd, outMid;
    int16_t endNotCheckable, midNotCheckable;
    int16_t reserved124;
    int16_t topRestrained;
    double et, el; // in-plane check eccentricities
    double inPlaneN, inPlaneSigma;
    double phiT, phiL;
    double shearV, tau, fvd, beta;
    int16_t inPlaneNotCheckable;
    int16_t reserved210;
    std::array<double, 2> oldE, oldN, oldSigma0, oldSigma1, oldFss; // D.M. 1996, two variants
    std::array<int16_t, 2> oldSection;                              // 1 mid-height, 0 base
    double ntcN, ntcMs, ntcMq, ntcMr, ntcFss;                       // NTC 2008 out of plane
    int16_t ntcSection;
    int16_t reserved338;
    FoundationPressure staticFnd;
    double fndMarker; // 1000000 once a foundation check ran
    FoundationPressure seismicFnd;
    double fndSafety; // seismic foundation safety factor

    static constexpr size_t kImageSize = 420;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.index);
        io.I16(2, r.level);
        io.I16(4, r.reserved4);
        io.I16(6, r.pan);
        io.I16(8, r.par);
        io.I16(10, r.trt);
        io.I16(12, r.corType);
        io.I16(14, r.storedRib);
        io.PtrSlot(16);
        io.PtrSlot(20);
        io.F64(24, r.windShear);
        io.F64(32, r.tieForce);
        io.F64(40, r.slenderness);
        io.F64(48, r.ea);
        FourAt(io, 56, r.outEnd.e, r.outEnd.n, r.outEnd.sigma, r.outEnd.phi);
        FourAt(io, 88, r.outMid.e, r.outMid.n, r.outMid.sigma, r.outMid.phi);
        io.I16(120, r.endNotCheckable);
        io.I16(122, r.midNotCheckable);
        io.I16(124, r.reserved124);
        io.I16(126, r.topRestrained);
        io.F64(128, r.et);
        io.F64(136, r.el);
        io.F64(144, r.inPlaneN);
        io.F64(152, r.inPlaneSigma);
        io.F64(160, r.phiT);
        io.F64(168, r.phiL);
        FourAt(io, 176, r.shearV, r.tau, r.fvd, r.beta);
        io.I16(208, r.inPlaneNotCheckable);
        io.I16(210, r.reserved210);
        io.F64s(212, r.oldE);
        io.F64s(228, r.oldN);
        io.F64s(244, r.oldSigma0);
        io.F64s(260, r.oldSigma1);
        io.F64s(276, r.oldFss);
        io.I16s(292, r.oldSection);
        FourAt(io, 296, r.ntcN, r.ntcMs, r.ntcMq, r.ntcMr);
        io.F64(328, r.ntcFss);
        io.I16(336, r.ntcSection);
        io.I16(338, r.reserved338);
        FourAt(io, 340, r.staticFnd.e, r.staticFnd.n, r.staticFnd.sigma1, r.staticFnd.sigma2);
        io.F64(372, r.fndMarker);
        FourAt(io, 380, r.seismicFnd.e, r.seismicFnd.n, r.seismicFnd.sigma1, r.seismicFnd.sigma2);
        // The safety factor's 8 bytes end the record; nothing else lies past 412.
        io.F64(412, r.fndSafety);
    }

private:
    template <class IO, class D> static void FourAt(IO& io, size_t off, D& a, D& b, D& c, D& d) {
        io.F64(off, a);
        io.F64(off + 8, b);
        io.F64(off + 16, c);
        io.F64(off + 24, d);
    }
};

// One vibration mode, or one deformed shape of a pushover block. Plain data.
struct ModeRec {
    double period;                     // s
    double partUniformX, partUniformY; // participations over the square root of the total weight
    double reserved24;
    double partLinearX, partLinearY;
    double reserved48;
    // Per storey i (level i + 1): x and y (cm) and rotation about the mean vertical axis.
    std::array<std::array<double, 3>, 12> shape;

    static constexpr size_t kImageSize = 344;
    template <class IO, class Self> static void Layout(IO& io, Self& r, size_t base = 0) {
        io.F64(base + 0, r.period);
        io.F64(base + 8, r.partUniformX);
        io.F64(base + 16, r.partUniformY);
        io.F64(base + 24, r.reserved24);
        io.F64(base + 32, r.partLinearX);
        io.F64(base + 40, r.partLinearY);
        io.F64(base + 48, r.reserved48);
        for (size_t i = 0; i < r.shape.size(); ++i)
            io.F64s(base + 56 + 24 * i, r.shape[i]);
    }
};

// One limit state of a pushover scan: 18 doubles, slot meanings by code and state.
struct LimitStateRec {
    std::array<double, 18> slots;

    static constexpr size_t kImageSize = 144;
    template <class IO, class Self> static void Layout(IO& io, Self& r, size_t base = 0) {
        io.F64s(base, r.slots);
    }
};

// One point of a capacity curve.
struct CurvePoint {
    int16_t step;
    std::array<int16_t, 3> reserved2;
    double displacement; // control displacement, cm
    double baseShear;    // kgf

    static constexpr size_t kImageSize = 24;
    template <class IO, class Self> static void Layout(IO& io, Self& r, size_t base = 0) {
        io.I16(base + 0, r.step);
        io.I16s(base + 2, r.reserved2);
        io.F64(base + 8, r.displacement);
        io.F64(base + 16, r.baseShear);
    }
};

// The results of one load distribution at one incidence angle. Plain data.
struct PushoverBlock {
    int16_t angleDegrees;
    int16_t distribution; // 0 linear over the height, 1 uniform
    int16_t reserved4;
    std::array<int16_t, 6> limitCounts; // past limits 0..4 and collapsed, at the last step
    int16_t pointCount;
    std::array<int16_t, 2> dominantModes;
    std::array<double, kPushoverStates> loadFactors;
    double cosAngle, sinAngle;
    double behaviourFactor;
    double activatedWeight;
    std::array<double, 2> modeMeasures;
    std::array<CurvePoint, kMaxCurvePoints> curve;
    std::array<CurvePoint, kPushoverStates> statePoints;
    std::array<LimitStateRec, kPushoverStates> limitStates;
    std::array<ModeRec, kPushoverStates> shapes; // 0 elastic, 2 SLO, 3 SLD, 4 SLV, 5 peak, 6 SLC

    static constexpr size_t kImageSize = 28288;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.angleDegrees);
        io.I16(2, r.distribution);
        io.I16(4, r.reserved4);
        io.I16s(6, r.limitCounts);
        io.I16(18, r.pointCount);
        io.I16s(20, r.dominantModes);
        io.F64s(24, r.loadFactors);
        io.F64(80, r.cosAngle);
        io.F64(88, r.sinAngle);
        io.F64(96, r.behaviourFactor);
        io.F64(104, r.activatedWeight);
        io.F64s(112, r.modeMeasures);
        for (size_t i = 0; i < r.curve.size(); ++i)
            CurvePoint::Layout(io, r.curve[i], 128 + 24 * i);
        for (size_t i = 0; i < r.statePoints.size(); ++i)
            CurvePoint::Layout(io, r.statePoints[i], 24704 + 24 * i);
        for (size_t i = 0; i < r.limitStates.size(); ++i)
            LimitStateRec::Layout(io, r.limitStates[i], 24872 + 144 * i);
        for (size_t i = 0; i < r.shapes.size(); ++i)
            ModeRec::Layout(io, r.shapes[i], 25880 + 344 * i);
    }
};

// The storey loads of one level for one case: 14 doubles.
struct StoreyResultRec {
    std::array<double, 14> slots;

    static constexpr size_t kImageSize = 112;
    template <class IO, class Self> static void Layout(IO& io, Self& r) { io.F64s(0, r.slots); }
};

// One element of a level at the four limit-state indices (NTC 2008: SLO, SLD, SLV, SLC;
// D.M. 1996: index 0 only).
struct ElementResultRec {
    std::array<uint8_t, 4> segmentModes;
    std::array<double, 4> forceInPlane, dispInPlane, ratioInPlane;
    std::array<double, 4> forceOutOfPlane, dispOutOfPlane, ratioOutOfPlane;

    static constexpr size_t kImageSize = 196;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Bytes(0, r.segmentModes);
        io.F64s(4, r.forceInPlane);
        io.F64s(36, r.dispInPlane);
        io.F64s(68, r.ratioInPlane);
        io.F64s(100, r.forceOutOfPlane);
        io.F64s(132, r.dispOutOfPlane);
        io.F64s(164, r.ratioOutOfPlane);
    }
};

// The analysis state. Its fields form the 1164-byte image the project file stores; the three
// arrays sit where the image holds pointer slots and are rebuilt, not read, after a load.
class cAnalisi {
public:
    // Zeroed and sized from the current model: levels, incidence angles, code and the segment
    // and spandrel counts of the analysis model.
    cAnalisi();
    // The same from a model held aside: its settings, its levels 0..livCount-1 and its walls.
    cAnalisi(const ProjectSettings& settings, std::span<const LivRec> levels,
             const std::array<std::vector<ParModelRec>, 12>& walls);
    virtual ~cAnalisi() = default;
    // Declared for the destructor's sake: a state handed on whole (the last pushover case's to
    // analisi) is moved, not copied.
    cAnalisi(const cAnalisi&) = default;
    cAnalisi(cAnalisi&&) = default;
    cAnalisi& operator=(const cAnalisi&) = default;
    cAnalisi& operator=(cAnalisi&&) = default;
    // Number of element check records of a level; 0 when they were not built.
    virtual int ElementCheckCount(int level) const;
    // Panel (0-based) of element check record k (1-based) of a level; -1 when none.
    virtual int ElementCheckPan(int level, int k) const;
    // Number of vibration modes kept.
    virtual int ModeCount() const;

    // The storey loads of pushover case (distribution d, angle k) (Unforces.cpp).
    void SetIncidenceAngle(int d, int k);
    void SetStoreyShear(int d, int level);
    void StoreyForcePattern(int d, int k);
    void TransferStoreyLoads(int d, int k);
    void OverturningMoments(int d, int k);
    void OverturningAxialForces(int d, int k);
    // The seismic axial force of every segment for the local checks, after the pushover.
    void SeismicAxialForces();
    // Fills the limit-state record of state 0..6 of block (d, k) of risAnalisi (Unlimit.cpp).
    void EvaluateLimitState(int d, int state, int k);

    // The pushover scan of block (d, k) of risAnalisi on the storeys 1..levelCount-1 (Unpush.cpp).
    // The elastic load factor of the pattern, with the segment strengths settled for it; 0 when
    // the pattern stresses no segment (no seismic capacity).
    double ElasticScaling(int d, int k);
    // Storey displacements under the unit pattern and 1 / the largest segment utilisation; 0
    // when no segment is stressed.
    double UnitLoadResponse(int d, int k);
    // Segment strengths of every storey for the axial forces at load factor lambda.
    void UpdateSegmentStrengths(int mode, double lambda);
    // First load step: factor x the elastic load factor along the unit displacements.
    void InitStep(double factor);
    // Scales the load step after a step of the given iterations; returns the factor applied.
    double AdaptStepSize(int iterations);
    // Load-factor correction that removes the residual along the unit displacements.
    double LoadCorrection();
    // Applies a load-factor correction and the displacements of the residual; returns the
    // residual's norm in work units.
    double ApplyCorrection(double correction);
    void CommitStep();
    // The capacity-curve point of the current state numbered step.
    void CurvePointAt(int step, CurvePoint& destination) const;
    // Floor displacements about the mean vertical axis, accumulated from the storeys.
    void RecordShape(int d, ModeRec& destination) const;
    // Records state 0..6 in block (d, k): point, load factor, shape and segment results.
    void RecordLimitState(int d, int state, int k);

    // While a scan steps, the segments of storeys 1..levelCount-1 live packed (StoreyPack) and
    // the step members work on the packs; a step member called outside a scan packs and writes
    // back around itself.
    void PackSegments();
    void UnpackSegments();
    bool SegmentsPacked() const { return packed; }

    uint8_t reachedState1 = 0, reachedSlo = 0, reachedSld = 0, reachedSlv = 0, reachedSlc = 0;
    uint8_t reserved5 = 0;
    int16_t currentAngle = 0;
    int16_t stepIndex = 0;
    int16_t reserved10 = 0;
    int16_t iterationTotal = 0;
    std::array<uint8_t, 8> reserved14{};
    int16_t distributionCount = 0; // 2 under NTC 2008, 1 under D.M. 1996
    int16_t angleCount = 0;
    int16_t levelCount = 0; // level 0 included
    int16_t modeCount = 0;
    std::array<uint8_t, 8> reserved30{};
    std::array<int16_t, 12> segmentCounts{};
    std::array<int16_t, 12> spandrelCounts{};
    int16_t reserved86 = 0;
    std::array<double, 4> maxLimitRatio{};
    double activatedWeight = 0, patternWeight = 0, residualTolerance = 0;
    double loadFactor = 0, loadFactorStep = 0, elasticLoadFactor = 0, unitLoadWork = 0;
    std::array<double, 12> storeyShear{};
    double meanCentreX = 0, meanCentreY = 0; // weighted mean of the storey mass centres, cm
    std::array<std::array<double, 9>, 12> storeyStiffnessCopy{}; // row by row, before inversion

    std::vector<StoreyRec> storeys;                          // levelCount; image slot 1152
    std::vector<std::vector<ElementCheckRec>> elementChecks; // per level; image slot 1156
    std::vector<ModeRec> modes;                              // kMaxModes; image slot 1160

    // Not in the image: the analysis model the members work on, parModelTable or a copy of it
    // that one pushover case works on while others run beside it; the packed storeys (index =
    // level), current while packed is set, their arrays kept from one scan to the next.
    ParModelTables* model = &parModelTable;
    std::vector<StoreyPack> packs;
    bool packed = false;

    static constexpr size_t kImageSize = 1164;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.U8(0, r.reachedState1);
        io.U8(1, r.reachedSlo);
        io.U8(2, r.reachedSld);
        io.U8(3, r.reachedSlv);
        io.U8(4, r.reachedSlc);
        io.U8(5, r.reserved5);
        io.I16(6, r.currentAngle);
        io.I16(8, r.stepIndex);
        io.I16(10, r.reserved10);
        io.I16(12, r.iterationTotal);
        io.Bytes(14, r.reserved14);
        io.I16(22, r.distributionCount);
        io.I16(24, r.angleCount);
        io.I16(26, r.levelCount);
        io.I16(28, r.modeCount);
        io.Bytes(30, r.reserved30);
        io.I16s(38, r.segmentCounts);
        io.I16s(62, r.spandrelCounts);
        io.I16(86, r.reserved86);
        io.F64s(88, r.maxLimitRatio);
        io.F64(120, r.activatedWeight);
        io.F64(128, r.patternWeight);
        io.F64(136, r.residualTolerance);
        io.F64(144, r.loadFactor);
        io.F64(152, r.loadFactorStep);
        io.F64(160, r.elasticLoadFactor);
        io.F64(168, r.unitLoadWork);
        io.F64s(176, r.storeyShear);
        io.F64(272, r.meanCentreX);
        io.F64(280, r.meanCentreY);
        for (size_t i = 0; i < r.storeyStiffnessCopy.size(); ++i)
            io.F64s(288 + 72 * i, r.storeyStiffnessCopy[i]);
        io.PtrSlot(1152);
        io.PtrSlot(1156);
        io.PtrSlot(1160);
    }
};

// The pushover results: per distribution and angle a block, per level the storey loads and
// per element of each level the segment results.
class cRisAnalisi {
public:
    // Sized from analisi (empty without one) and zero-filled.
    cRisAnalisi();
    explicit cRisAnalisi(const cAnalisi& a);
    virtual ~cRisAnalisi() = default;
    // A copy has element records of its own; a move keeps them where they are.
    cRisAnalisi(const cRisAnalisi& other);
    cRisAnalisi(cRisAnalisi&&) = default;
    cRisAnalisi& operator=(const cRisAnalisi& other);
    cRisAnalisi& operator=(cRisAnalisi&&) = default;

    // The store's own counts, so that it can be read and destroyed without analisi (Unris.cpp).
    int DistributionCount() const;
    int AngleCount() const;
    int LevelCount() const;
    int ElementCount(int level) const;
    // Whether the store has the shape the counts of an analysis state give it.
    bool Fits(const cAnalisi& a) const;
    // The records of a case; null outside the store.
    PushoverBlock* Block(int d, int k);
    const PushoverBlock* Block(int d, int k) const;
    StoreyResultRec* StoreyResult(int d, int k, int level);
    const StoreyResultRec* StoreyResult(int d, int k, int level) const;
    ElementResultRec* ElementResult(int d, int k, int level, int e);
    const ElementResultRec* ElementResult(int d, int k, int level, int e) const;
    // Whether the element records of case (d, k) have been written: whoever writes them marks
    // the case (the analysis as a case records a limit state, the file reader every case). The
    // records of a case not marked are as the store made them, zero, and are never read in the
    // finite check, so that it maps no page the analysis left untouched. Outside the store:
    // false, and nothing marked.
    bool ElementsWritten(int d, int k) const;
    void MarkElementsWritten(int d, int k);
    void MarkAllElementsWritten();

    std::vector<std::vector<PushoverBlock>> blocks;                       // [d][k]
    std::vector<std::vector<std::vector<StoreyResultRec>>> storeyResults; // [d][k][level]
    // [d][k][level][e]: each level's records, a stretch of the one block the store owns.
    std::vector<std::vector<std::vector<std::span<ElementResultRec>>>> elementResults;

private:
    // Sizes every array for the counts of a, each record zero, without a copy of any.
    void Allocate(const cAnalisi& a);
    // The element records of every case and level: levels[l] records for each level l, case
    // after case. The block is taken zeroed from the system, so that a fresh process maps a page
    // of it only when the analysis writes a record there, in the thread that runs the case; a
    // large one is a mapping of its own (ZeroedBlock), given back whole when the store goes.
    void AllocateElements(size_t dists, size_t angles, std::span<const size_t> levels);

    ZeroedBlock m_elements;
    std::vector<uint8_t> m_written; // [d * angles + k], set for a case whose records were written
};

extern cAnalisi* analisi;
extern cRisAnalisi* risAnalisi;

// Deletes the results store and then the analysis state, clearing both pointers.
void DeleteAnalysisObjects();
// Deletes the pushover results store when there is one and clears the pointer.
void DeleteRisAnalisi();
// Deletes the analysis state when there is one and clears the pointer; the results store, whose
// destructor reads the counts of the state, must be deleted first.
void DeleteAnalisi();
// The whole pushover of the current model into analisi and risAnalisi, for a seismic site.
void RunPushover();
// After a step of the analysis: false, with an error in checkMessages that names the element,
// mode or pushover case, when the analysis model, the analysis objects or the overturning
// sections hold a value that is not a finite number.
bool AnalysisResultsFinite();
// After the storey masses: false, with an error naming the level, when a storey above the
// foundation level weighs nothing (no load, no own weight), which leaves nothing to analyse.
bool StoreyWeightsFound();
// After the pushover: false, with an error naming the distribution and the incidence angle,
// when a capacity curve is empty or never takes a base shear.
bool CapacityCurvesFound();
// Distributes the wind forces of every storey to the wall segments of the element checks.
void SetupElasticStoreys();
