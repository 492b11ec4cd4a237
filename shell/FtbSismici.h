#pragma once
// "Parametri sismici del sito": the site seismic data of the settings block, with the NTC 2008
// panel (site, building type, soil, return periods and, per limit state, hazard and spectra) or
// the D.M. 1996 panel (zone, coefficients, safety limits) by the code in force.
#include <map>

#include "shell/FtbSettings.h"
#include "shell/Usettings.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;

class TtbSismici : public TtbSettingsForm {
public:
    TtbSismici();

    void ShowValues() override;

    // The limit state of the selected tab: 0 SLO, 1 SLD, 2 SLV, 3 SLC.
    int SelectedState() const;
    // The edit of a site field.
    QLineEdit* Edit(SiteEdit edit) const;

    QWidget *PanelNtc08, *PanelNtc96;
    QGroupBox *BoxSito, *BoxTipi, *BoxSuolo, *BoxRitorno;
    QLineEdit *Lat, *Lng, *VnVr, *Rsr08, *Pro, *Prd, *Prv, *Prc;
    QComboBox *CmbZona08, *CmbTipo, *CmbClasse, *CmbSuolo, *CmbTopo;
    QTabBar* TabControl;
    QLineEdit *Ag, *Fo, *Tc;
    QLineEdit *Ao, *Tbo, *Tco, *Tdo, *Sso, *Sto, *Qo, *Fo1;
    QLineEdit *Av, *Tbv, *Tcv, *Tdv, *Ssv, *Stv, *Qv, *Fv1;
    QLabel *LbQo, *LbQv;
    QToolButton *GuidaFattoriO, *GuidaFattoriV, *DefaultSpettri;
    QPushButton* DefaultGeo;

    QComboBox* CmbZonaDM;
    QLineEdit *Cs96, *Be196, *Be296, *Ff96, *Fp96, *Rsr96, *Vke96, *Vkf96, *Vku96;
    QLabel* LbPga96;

    void LatExit();
    void LngExit();
    // The exit of every other edit: commits its text for the selected tab's state.
    void EditExit(SiteEdit edit);
    void CmbZona08Change();
    void CmbTipoChange();
    void CmbClasseChange();
    void CmbSuoloChange();
    void CmbTopoChange();
    void CmbZonaDMChange();
    void TabControlChange();
    void DefaultSpettriClick();
    void GuidaFattoriOClick();
    void GuidaFattoriVClick();

protected:
    void OnClose() override;
    void FormDeactivate() override;

private:
    void BuildNtc08();
    void BuildNtc96();
    QLineEdit* SiteField(SiteEdit edit);
    // Commits the two coordinates as one point; true when they were stored with their hazard.
    void CommitCoordinates();
    void ListChanged(bool (*commit)(int), QComboBox* list);
    void ShowNtc08();
    void ShowNtc96();

    std::map<SiteEdit, QLineEdit*> m_edits;
};

// The main window's "Parametri sismici": brings the window to the front, or creates it.
void ShowSeismicSiteWindow();
