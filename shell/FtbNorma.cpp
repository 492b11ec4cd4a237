/*
 * Builds the project's code-in-force window as a settings form with one radio per code, button ids
 * 0 and 1 matching projectSettings.normativeCode. ShowValues copies the code into the buttons at
 * construction and on each activation, and a button becoming checked commits its id through
 * CommitNormativeCode.
 */
#include "shell/FtbNorma.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Ueedf.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"

namespace {

// String ids; the item captions are consecutive from sItemNtc08, one per button id.
enum : int { sCaption = 24230, sGroup = 24231, sHint = 24232, sItemNtc08 = 24233 };

} // namespace

TtbNorma::TtbNorma() : TtbSettingsForm(&tbNorma) {
    setWindowTitle(Str(sCaption));
    SetGuideTopic(GuideTopic::Site);
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(Str(sGroup), this);
    RadioGroup1->setToolTip(Str(sHint));
    layout->addWidget(RadioGroup1);
    auto* items = new QVBoxLayout(RadioGroup1);
    RadioItems = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(Str(sItemNtc08 + i), RadioGroup1);
        RadioItems->addButton(item, i);
        items->addWidget(item);
    }
    // A selection set from the data runs the click as well, which then finds the code unchanged.
    connect(RadioItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) RadioGroup1Click();
    });
    ShowValues();
    FitToContents();
}

void TtbNorma::ShowValues() {
    // button(id) returns null for an id with no button, such as -1 or 2.
    if (QAbstractButton* item = RadioItems->button(projectSettings.normativeCode)) {
        item->setChecked(true);
        return;
    }
    // A code that is neither item selects none, and so switches nothing.
    RadioItems->setExclusive(false);
    for (QAbstractButton* item : RadioItems->buttons()) item->setChecked(false);
    RadioItems->setExclusive(true);
}

// checkedId gives -1 after ShowValues has cleared every button.
int TtbNorma::ItemIndex() const { return RadioItems->checkedId(); }

void TtbNorma::RadioGroup1Click() { CommitNormativeCode(ItemIndex()); }

void TtbNorma::FormActivate() { ShowValues(); }

// An open window is refreshed by a posted request before it is raised; a new one loads the values
// in its constructor.
void ShowCodeContextWindow() {
    if (tbNorma) {
        PostFormRequest(tbNorma, rqRefresh);
        BringToFront(tbNorma);
        return;
    }
    (new TtbNorma)->ShowForm();
}
