#pragma once
// The two check summary windows: the static one with the utilisation factors of the static local
// checks, the seismic one with the safety factors of the seismic local and pushover checks and
// the structure factors of the equivalent system. They only read the results, at every refresh.
#include <array>

#include "platform/Pform.h"

class QFrame;
class QGroupBox;
class QLabel;

class TtbQst : public PForm {
public:
    TtbQst();

    // Fills every value label from the current results.
    void ShowValues();

    QGroupBox* BoxLocali;
    QGroupBox* BoxNomi;
    QGroupBox* BoxFs;
    QLabel *LabSnl, *LabEct, *LabEcl, *LbPt, *LbPl, *LbT, *LbRp, *LbPf;
    QLabel *Fsnl, *Fect, *Fecl, *Fpt, *Fpl, *Ft, *Frp, *Fpf;
    // The value labels in row order.
    std::array<QLabel*, 8> values;

protected:
    void OnRequest(int request) override;

private:
    void FormCreate();
    QFrame* Panel1;
};

class TtbQph : public PForm {
public:
    TtbQph();

    void ShowValues();

    QFrame* Panel1;
    QGroupBox *BoxLocali, *BoxFsPushover, *BoxQePushover;
    QGroupBox *GroupBox12, *GroupBox6, *GroupBox8;
    QGroupBox *BoxSlo1, *BoxSld1, *BoxSlv1, *BoxSlc1;
    QGroupBox *BoxSlo2, *BoxSld2, *BoxSlv2, *BoxSlc2;
    QGroupBox *BoxQo, *BoxQd, *BoxQv, *BoxQc;
    QLabel *LabPt, *LabRp, *LabPf, *Label1, *LabPga, *Label2, *Label17;
    QLabel *Label4, *Label5, *Label7, *Label8, *Label12, *Label20;
    QLabel *Fvpt, *Fvrp, *Fvpf, *Fcpt, *Fcrp, *Fcpf;
    QLabel *Co, *Do, *Fo, *Cd, *Dd, *Fd, *Cv, *Dv, *Fv, *Cc, *Dc, *Fc;
    QLabel *Qo, *Qd, *Qv, *Qc;
    // The value labels by row and limit-state column (SLO, SLD, SLV, SLC).
    std::array<std::array<QLabel*, 4>, 3> local, pushover;
    std::array<QLabel*, 4> structureFactors;

protected:
    void OnRequest(int request) override;

private:
    void FormCreate();
};
