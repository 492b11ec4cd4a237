#pragma once
// "Fattori spettrali": the behaviour factors of the SLV spectra from the height regularity, the
// structural type and the overstrength ratio, with the damping factors of the SLO and SLD
// spectra shown beside them. Opened from the seismic site window, which it belongs to.
#include "shell/FtbSettings.h"
#include "shell/Usettings.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TtbSpettrali : public TtbSettingsForm {
public:
    TtbSpettrali();

    // Reloads the window from the stored values. Showing it changes nothing: the SLV factors
    // are computed again when their inputs are committed, and qo shows the one in force.
    void ShowValues() override;

    QWidget* Panel0;
    QLineEdit *EtaO, *EtaV, *Kr, *Ka, *Rs, *qo, *qv;
    QComboBox *CmbRegoh, *CmbTipom;
    // Shown under qv when the stored pair is not what the formula gives: set by hand.
    QLabel* LbTyped;

    void KrExit();
    void KaExit();
    void RsExit();
    void CmbRegohChange();
    void CmbTipomChange();

protected:
    void FormDeactivate() override;

private:
    void FactorExit(SpectralEdit edit, QLineEdit* field);
};

// The guide buttons of the seismic site window: brings the window to the front, or creates it.
void ShowSpectralFactorsWindow();
