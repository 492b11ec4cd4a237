#pragma once
// Linear modal analysis of the storey model: a shear-type building with three degrees of
// freedom per storey (x, y and a clockwise rotation, the storey model's convention) about the
// vertical axis through the mean centre of mass. Stiffness in kgf/cm and masses as weights in
// kgf, so that an eigenvalue is ω²/g with g = 981 cm/s².
#include <array>
#include <span>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"

// One storey (level L >= 1) as the modal analysis reads it.
struct ModalStorey {
    std::span<const ParModelRec> walls;
    double originX, originY; // the point the segments' dx, dy are measured from, cm
    double weight;           // kgf
    double inertia;          // rotational inertia of the storey mass about its centre, kgf cm2
    double massX, massY;     // centre of mass, cm
    double elevation;        // cumulative elevation, mm
};

// Storeys 1 .. levelCount-1 of the analysis: segments from parModelTable with their centres
// measured from origins[L], weights, inertias, centres and elevations from the level records.
std::vector<ModalStorey> ModalStoreysFromModel(int levelCount,
                                               std::span<const std::array<double, 2>> origins);
// The weight-weighted mean of the storey mass centres; the origin when nothing weighs.
std::array<double, 2> MeanMassCentre(std::span<const ModalStorey> storeys);

// One-sided Jacobi orthogonalisation of the n rows of a symmetric matrix: each row ends as
// eigenvalue × eigenvector and eigenvalues[i] = |row i|, rows by increasing eigenvalue. False
// when the sweeps did not settle.
bool JacobiEigen(int n, std::vector<std::vector<double>>& rows, std::vector<double>& eigenvalues,
                 double tolerance);

class cDinamica {
public:
    cDinamica(std::span<const ModalStorey> input, double meanCentreX, double meanCentreY);

    // The whole analysis into the mode buffer; the number of modes written, 0 when a storey has
    // no weight, no rotational inertia or a singular stiffness (each reported).
    int Run(std::span<ModeRec> modes);
    void AssembleStiffness();
    // Turns matrix into M^(-1/2) Tᵀ K T M^(-1/2), T from centre-of-mass to mean-axis motions;
    // returns the total weight.
    double ScaleByMasses();
    // Periods, physical shapes about the mean axis (in the rows of matrix) and participations.
    void ComputeModes();
    // The uniform and linear load vectors in x and y; returns the total weight.
    double ParticipationFactors();

    int levels = 0;    // n, level 0 included
    int storeys = 0;   // s = n - 1
    int dofCount = 0;  // 3 s: x of storey i at i, y at s + i, rotation at 2 s + i
    int keptModes = 0; // min(dofCount, 18)
    // Row L (level L; row 0 unused): √weight, √inertia, centre of mass minus the mean centre
    // (x, y), elevation in mm.
    std::vector<std::array<double, 5>> storeyRows;
    double totalWeight = 0;
    std::vector<double> eigenvalues;
    std::vector<double> periods;
    // Uniform x, uniform y, (unused), linear x, linear y, (unused).
    std::array<std::vector<double>, 6> participation;
    std::vector<std::vector<double>> matrix;

private:
    bool StoreysCanVibrate() const;
    std::vector<ModalStorey> m_input;
    double m_meanX, m_meanY;
    std::array<std::vector<double>, 4> m_loads; // uniform x, uniform y, linear x, linear y
};

// The two modes with the largest participation along the block's incidence direction, for the
// block's load distribution.
void DominantModes(std::span<const ModeRec> modes, PushoverBlock& block);
// The same for every block of risAnalisi, from the modes of analisi.
void DominantModes();

// The modal storey force (kgf) of a storey shear V under distribution d: half the sum over the
// modes of the SLV elastic spectrum (D.M. 1996 spectrum under that code) times the squared
// participations times V.
double ModalStoreyForce(std::span<const ModeRec> modes, int distribution, double storeyShear);
// The same for a level of the analysis, with its storey shear from the level record.
double ModalStoreyForce(int distribution, int level);
