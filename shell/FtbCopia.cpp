/*
 * The copy-floors tool window keeps two lists of the model's levels, a source and a target, plus
 * two boxes for panels and floors, and refills both lists each time the window becomes active.
 * Choosing a target makes that level the current one through SelectCurrent. A chosen source is
 * remembered, so later refills keep it while it still exists. Each button first stores the boxes
 * into copyPans and copySols, then calls Clone or Add with the source index.
 */
#include "shell/FtbCopia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"

namespace {

constexpr int kLevelItem = 23770;

} // namespace

TtbCopia::TtbCopia()
    : PForm(PFormStyle::ToolWindow, &tbCopia), CmbCopiaDa(new QComboBox),
      CmbCopiaSu(new QComboBox), ChkPan(new QCheckBox(WindowStr(26445))),
      ChkSol(new QCheckBox(WindowStr(26446))), BtnClona(new QPushButton(WindowStr(26447))),
      BtnAggiungi(new QPushButton(WindowStr(26448))) {
    tag = 0;
    setWindowTitle(WindowStr(26440));
    SetCloseOnlyFrame();
    SetGuideTopic(this, GuideTopic::Copy);
    // The boxes start from the shared copyPans and copySols flags, which TakeBoxes writes back on
    // each button press, so the next window shows the last choice.
    ChkPan->setChecked(copyPans);
    ChkSol->setChecked(copySols);

    auto* levels = new QGroupBox(WindowStr(26441));
    auto* levelLayout = new QFormLayout(levels);
    levelLayout->addRow(WindowStr(26442), CmbCopiaDa);
    levelLayout->addRow(WindowStr(26443), CmbCopiaSu);
    auto* elements = new QGroupBox(WindowStr(26444));
    auto* elementLayout = new QVBoxLayout(elements);
    elementLayout->addWidget(ChkPan);
    elementLayout->addWidget(ChkSol);
    auto* groups = new QHBoxLayout;
    groups->addWidget(levels);
    groups->addWidget(elements);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClona);
    buttons->addWidget(BtnAggiungi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only a choice of the user moves the current level; the lists filled in code do not.
    connect(CmbCopiaSu, &QComboBox::activated, this, [this] { CmbCopiaSuChange(); });
    // The index is stored as given; FormActivate checks it against the level count before using
    // it.
    connect(CmbCopiaDa, &QComboBox::activated, this, [this](int index) { m_pickedSource = index; });
    connect(BtnClona, &QPushButton::clicked, this, [this] { BtnClonaClick(); });
    connect(BtnAggiungi, &QPushButton::clicked, this, [this] { BtnAggiungiClick(); });
    move(panelWindowLeft, panelWindowTop);
    WatchActivation(this, [this](bool active) {
        if (active) FormActivate();
    });
    // This fills the lists at once, since WatchActivation reports only later changes of
    // activation.
    FormActivate();
}

void TtbCopia::FormActivate() {
    const int n = modelCounts.livCount;
    for (QComboBox* list : {CmbCopiaDa, CmbCopiaSu}) {
        list->clear();
        for (int i = 0; i < n; ++i)
            list->addItem(WindowStr(kLevelItem) + QString::number(i));
    }
    // With no levels both lists stay empty and no index is set.
    if (n <= 0) return;
    // A look at another window must not change the level the user chose to read from.
    const bool picked = m_pickedSource >= 0 && m_pickedSource < n;
    // For example, with n = 3, currentLiv = 2 and no pick, the source is (2 + 1) % 3 = 0: the top
    // level wraps round to the first.
    CmbCopiaDa->setCurrentIndex(picked ? m_pickedSource : (currentLiv + 1) % n);
    CmbCopiaSu->setCurrentIndex(currentLiv);
}

void TtbCopia::CmbCopiaSuChange() { SelectCurrent(ikLiv, CmbCopiaSu->currentIndex()); }

void TtbCopia::TakeBoxes() {
    copyPans = ChkPan->isChecked();
    copySols = ChkSol->isChecked();
}

void TtbCopia::BtnClonaClick() {
    TakeBoxes();
    Clone(CmbCopiaDa->currentIndex());
}

void TtbCopia::BtnAggiungiClick() {
    TakeBoxes();
    Add(CmbCopiaDa->currentIndex());
}

void ShowCopyFloorsWindow() {
    // An open window is brought to the front, so there is never a second one.
    if (tbCopia) BringToFront(tbCopia);
    else (new TtbCopia)->ShowForm();
}
