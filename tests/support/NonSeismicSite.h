#pragma once
// The site made non-seismic as the user makes it in the main window: Analisi > Contesto
// normativo, then the first zone of the seismic parameters, D.M. 1996 zone 0 (a site of D.M.
// 1987) or NTC 2008 "non sismica".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>

#include "platform/Pform.h"
#include "shell/FtbNorma.h"
#include "shell/FtbSismici.h"
#include "tests/support/MainWindowProject.h"

namespace nonseismic {

enum Code { Ntc2008 = 0, Dm1996 = 1 }; // the buttons of Contesto normativo

// Analisi > Contesto normativo, the code's button clicked.
inline void ChooseCode(Code code) {
    ASSERT_TRUE(mainwindow::Give(CommandId::A_Contestonormativo));
    auto* norm = dynamic_cast<TtbNorma*>(FormWidget(tbNorma));
    ASSERT_NE(norm, nullptr);
    norm->RadioItems->button(code)->click();
    mainwindow::Flush();
}

inline void MakeTheSiteNonSeismic(Code code) {
    ASSERT_NO_FATAL_FAILURE(ChooseCode(code));
    ASSERT_TRUE(mainwindow::Give(CommandId::A_ParSismici));
    auto* site = dynamic_cast<TtbSismici*>(FormWidget(tbSismici));
    ASSERT_NE(site, nullptr);
    QComboBox* zone = code == Dm1996 ? site->CmbZonaDM : site->CmbZona08;
    zone->setCurrentIndex(0);
    emit zone->activated(0);
    mainwindow::Flush();
}

} // namespace nonseismic
