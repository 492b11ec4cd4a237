#pragma once
// "Opzioni di analisi": the options of the static load distribution, the shear check, the
// pushover analysis and the knowledge level, with the plan dimensions, damping and accidental
// eccentricity of the site; the pushover and knowledge-level groups of the code in force.
#include <map>

#include "shell/FtbSettings.h"
#include "shell/Usettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class TtbStatici : public TtbSettingsForm {
public:
    TtbStatici();

    void ShowValues() override;
    // The edit of an option; Dmax, Cpt96 and Nds96 are asked for by their own names.
    QLineEdit* Edit(OptionEdit edit) const;

    QGroupBox *BoxStatico, *BoxPsh08, *BoxLico08, *BoxPsh96, *BoxLico96;
    QLineEdit *Rsn, *Ra1, *Ra2;
    QCheckBox* ChkParz;
    QLineEdit *Xhi, *Cpt, *Dimx, *Ema, *Fsdu1, *Fsdu2, *Fro, *Frd, *Frv, *Frc, *Nds08;
    QCheckBox *ChkSlo, *ChkSld, *ChkSlv, *ChkSlc;
    QComboBox *CmbAcc, *CmbNuovo, *CmbLico;
    QLineEdit *Cpt96, *Dmax, *Dmin, *Nds96;
    QComboBox* CmbNuovo96;

    // The exit of an edit: commits its text.
    void EditExit(OptionEdit edit, QLineEdit* field);
    void CptExit();
    void ChkParzClick();
    void ChkSloClick();
    void ChkSldClick();
    void ChkSlvClick();
    void ChkSlcClick();
    void CmbAccChange();
    void CmbNuovoChange();
    void CmbNuovo96Change();
    void CmbLicoChange();

protected:
    void FormDeactivate() override;

private:
    QLineEdit* OptionField(OptionEdit edit);

    std::map<OptionEdit, QLineEdit*> m_edits;
};

// The main window's "Opzioni di analisi": brings the window to the front, or creates it.
void ShowAnalysisOptionsWindow();
