#pragma once
// Local checks of the wall segments and the overturning sections.
#include <cstdint>

struct ElementCheckRec;
struct SegmentRec;

// The element check record (1-based) of stretch trt of wall par on a level; 0 when none.
int FindElementCheck(int level, int par, int trt);
// Sets up and computes overturning section i (0-based).
void RunOverturningCheck(int i);
// Fills the element check records of analisi for every level.
void BuildElementChecks();
// The static local and foundation checks of every segment, under the progress meter.
void RunStaticLocalChecks();
// The seismic local and foundation checks of every segment, after the pushover.
void RunSeismicLocalChecks();
// Sets up and computes every overturning section.
void RunOverturningChecks();

// Check kinds, numbered as the slots of the check summary.
enum CheckKind : int {
    ckSlenderness = 0,
    ckOutOfPlaneEccentricity = 1,
    ckInPlaneEccentricity = 2,
    ckShear = 3,
    ckOutOfPlaneCompression = 4,
    ckInPlaneCompression = 5,
    ckSeismicOutOfPlane = 6,
    ckStaticFoundation = 7,
    ckSeismicFoundation = 8,
    ckStaticOverturning = 9,
    ckSeismicOverturning = 10,
};

// The design formulas of masonry sections (cm, kgf/cm2).
double ScaleOneFifth(double x);
// Lateral restraint factor rho of a wall of height h braced at distance a (NTC 2008 Tab. 4.5.IV).
double LateralRestraintFactor(bool braced, double a, double h);
// Reduction factor Phi for eccentricity ratio m = 6e/t and slenderness lambda (NTC 2008
// Tab. 4.5.III), bilinear in the table's cells, at least 0.001.
double ReductionFactorPhi(double m, double lambda);
double HeightEccentricity(double h);
double ShearStrengthFvk(double sigmaN, double fv0);
double ResistingLengthFactor(double ml);
// t x L plus the homogenised bars of a reinforced segment, cm2.
double TransformedArea(const SegmentRec& seg);

// The checks of one segment record; each overwrites its own fields. They do nothing for a
// record whose segment is not in the current analysis model.
void OutOfPlaneStaticCheck(ElementCheckRec& rec);
void InPlaneStaticCheck(ElementCheckRec& rec);
void OutOfPlaneSeismicCheckOld(ElementCheckRec& rec);
void OutOfPlaneSeismicCheck(ElementCheckRec& rec);
// Soil pressure under a foundation segment: mode 1 static, 3 seismic.
void FoundationPressureCheck(ElementCheckRec& rec, int mode);

// Utilisation of record rec of a level for a check kind: demand d and capacity c in display
// units (c at least 1e-12). d is -1 with c 1 for a section that cannot be checked. c 1 and d 0
// when the analysis is not done, the record is no live segment or the kind does not apply.
void ElementUtilisation(const ElementCheckRec& rec, int kind, int level, double& c, double& d);
// Whether a check kind was made on record rec of a level: the check made (CheckMade) and, for
// the overturning checks, a section computed on the pier (SectionOfElement). Where it was not,
// the maps show no figure of it, as the summaries show "---".
bool ElementCheckMade(const ElementCheckRec& rec, int kind);
// Safety value of a check kind: the seismic out-of-plane and seismic foundation factors;
// 1000000 for every other kind and where no such check applies (spandrels, segments under 5 cm).
double ElementCheckLimit(const ElementCheckRec& rec, int kind);
// Edge pressures of a foundation check (kind 7 or 8) and the allowable pressure c, in display
// units; c at least 1e-12. False, with both pressures 0, when the resultant lies outside the
// base and no pressure can be given.
bool FndUtilisation(const ElementCheckRec& rec, int kind, double& c, double& sigma2,
                    double& sigma1);
// Whether the resultant of foundation check kind (7 static, 8 seismic) of a live foundation
// segment lies at or past the edge of its base (|e| >= B/2): the footing fails that check.
bool FoundationResultantOutside(const ElementCheckRec& rec, int kind);
// The seismic foundation safety factor of a record: 0 when its resultant leaves the base.
double FoundationSafetyFactor(const ElementCheckRec& rec);
// The pushover ratio of element e (0-based) of the current level for the current pushover case:
// d the displacement ratio (negative when flexure governed), c 1.0.
void PushoverUtilisation(int element, double& d, double& c, bool& exceeded);
void PushoverUtilisation(const ElementCheckRec& rec, double& d, double& c, bool& exceeded);
// Fills elementIndexList with the 0-based records of the current level's foundation segments;
// returns their number.
int ListFoundationElements();
// The lowest level whose foundation segments have check results; -1 when none has.
int FoundationResultLevel();
// The segment of a record when it is one of the current analysis model's segments, else null.
SegmentRec* LiveSegment(const ElementCheckRec& rec, int level);
