#pragma once
// "Contesto Normativo": the code in force for the whole project, NTC 2008 or D.M. 1996.
#include "shell/FtbSettings.h"

class QButtonGroup;
class QGroupBox;

class TtbNorma : public TtbSettingsForm {
public:
    TtbNorma();

    // Selects the item of the code in force.
    void ShowValues() override;
    // The selected item: 0 NTC 2008, 1 D.M. 1996; -1 for none.
    int ItemIndex() const;

    QGroupBox* RadioGroup1;
    QButtonGroup* RadioItems;

    void RadioGroup1Click();

protected:
    void FormActivate() override;
};

// The main window's "Contesto normativo": refreshes and brings the window to the front, or
// creates it.
void ShowCodeContextWindow();
