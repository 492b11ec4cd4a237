// The check summary, option and DXF background windows on the offscreen platform: what their
// labels show after a refresh, and what their controls store.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfreader.h"
#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbDxfRead.h"
#include "shell/FtbOpzioni.h"
#include "shell/FtbQuadri.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uoptwin.h"
#include "tests/support/FakeForms.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/UnreadableFiles.h"
#include "tests/support/WindowFixture.h"
#include "view3d/U3dmdl.h"

namespace {

// The bytes the disk gives of the next file read as a stream before it fails (EIO); -1 for a
// disk that gives every file whole.
std::atomic<long> nextStreamFailsAfter{-1};

// Holds one stream's descriptor and the number of bytes it may still give. The cookie is allocated
// in the fdopen wrapper below and freed in CloseFailingDisk, so each played stream owns exactly
// one.
struct FailingDisk {
    int fd;
    long left;
};

// Serves reads for a played stream. While bytes remain, it reads at most that many from the
// descriptor and counts them off. Once none remain, it fails with EIO. For example, with 4000 left
// and a request for 8192, up to 4000 bytes come back and the next call fails. A read that returns
// 0 at end of file leaves the count alone, so a file shorter than the limit ends normally.
ssize_t ReadFromFailingDisk(void* cookie, char* buffer, size_t size) {
    auto* disk = static_cast<FailingDisk*>(cookie);
    if (disk->left <= 0) {
        errno = EIO;
        return -1;
    }
    // The cap keeps a single read from passing the point where the disk is meant to fail.
    const ssize_t n = ::read(disk->fd, buffer, std::min<size_t>(size, size_t(disk->left)));
    if (n > 0) disk->left -= n;
    return n;
}

// Closes the descriptor, then frees the cookie made in the fdopen wrapper, and returns the result
// of close.
int CloseFailingDisk(void* cookie) {
    auto* disk = static_cast<FailingDisk*>(cookie);
    const int closed = ::close(disk->fd);
    delete disk;
    return closed;
}

} // namespace

// The readers' streams come here in this test program, so that a disk failing part way through
// a file can be played; every other stream is the system's.
extern "C" std::FILE* fdopen(int fd, const char* mode) {
    using Fdopen = std::FILE* (*)(int, const char*);
    // RTLD_NEXT finds the next fdopen in lookup order, the C library's. Being static, it is looked
    // up once per program.
    static const auto real = reinterpret_cast<Fdopen>(::dlsym(RTLD_NEXT, "fdopen"));
    // Swapping in -1 lets a failure arm only the first stream opened after it is set; every later
    // fdopen gets a real stream.
    const long after = nextStreamFailsAfter.exchange(-1);
    if (after < 0) return real(fd, mode);
    // Only a read function and a close function are given, because the played disk serves readers
    // that only read.
    const cookie_io_functions_t io{ReadFromFailingDisk, nullptr, nullptr, CloseFailingDisk};
    return ::fopencookie(new FailingDisk{fd, after}, mode, io);
}

namespace {

// processEvents alone leaves deferred deletions pending. Sending them at once destroys closed
// windows before the next step looks at globals or widgets.
void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The summary windows show each verdict as the WindowText colour of the label's palette, so that
// role is the one compared.
QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Sets the text of an edit and leaves it as the user does with Enter.
void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // setText does not emit editingFinished, so the signal is raised by hand to run the window's
    // commit slot as Enter would.
    emit edit->editingFinished();
}

// Each test gets a new model plus a shown MDI area to act as the frame, so the tool windows open
// as children of a real window.
class ToolWindowsUi : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(1000, 700);
        m_frame->show();
        // Forms shown from now on are placed in this frame. It is cleared again in TearDown after
        // the frame is destroyed.
        SetMdiFrame(m_frame.get());
    }
    void TearDown() override {
        // The tool windows are closed before the frame goes, then Flush runs their deferred
        // deletions. After that, the DXF background, its name and settings, and the 3D options are
        // put back, so that no later test inherits them.
        for (FormHandle* f : {tbQst, tbQph, tbOpDati, tbOpDis, tbOp3d, tbDxfRead}) CloseForm(f);
        m_frame.reset();
        SetMdiFrame(nullptr);
        Flush();
        delete dxfBackground;
        dxfBackground = nullptr;
        dxfFileName = LoadStr(24010);
        dxfBackgroundSettings = DxfBackgroundSettings{};
        DefaultView3dOptions();
        NewModelWindowTest::TearDown();
    }
    std::unique_ptr<QMdiArea> m_frame;
};

} // namespace

TEST_F(ToolWindowsUi, StaticSummaryShowsTheWorstRatiosInColour) {
    auto* window = new TtbQst;
    window->ShowForm();
    Flush();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Quadro verifiche statiche"));
    for (QLabel* v : window->values) EXPECT_EQ(v->text(), "---");

    // Marks the analysis as made. With no ribs, no section was computed, so the overturning row
    // (Frp) shows dashes whatever its slot holds.
    modelState[6] = 1;
    modelCounts.ribCount = 0;
    checkSummary[0].worstRatio = 1.0;
    checkSummary[3].worstRatio = 1.01;
    // Anything above 10 reads ">10", in red as a failed check.
    checkSummary[7].worstRatio = 42;
    PostFormRequest(tbQst, rqRefresh);
    Flush();
    EXPECT_EQ(window->Fsnl->text(), "1.00");
    EXPECT_EQ(TextColour(window->Fsnl), QColor(Qt::black));
    EXPECT_EQ(window->Ft->text(), "1.01");
    EXPECT_EQ(TextColour(window->Ft), QColor(Qt::red));
    EXPECT_EQ(window->Fpf->text(), ">10");
    EXPECT_EQ(window->Frp->text(), "---");
    // Handling the refresh clears the form's request code, so it is not run twice.
    EXPECT_EQ(FormRequestCode(tbQst->tag), rqNone);
}

TEST_F(ToolWindowsUi, SeismicSummaryCaptionsAndColoursFollowTheCode) {
    SeismicSite& site = projectSettings.seismicSite;
    site.zoneChoice = 2;
    site.dmZone = 2;
    site.regionalReduction = 100;
    site.dmIntensity = 7;
    // SLV ground acceleration. The demand shown is 1.00 x 250 x 0.001 = 0.25 g, as Dv checks.
    site.spectrumAg[2][0] = 250;
    projectSettings.limitStateMask = 0b0110;
    // The checks the analysis of this site makes.
    SetActiveChecks();
    // 1000000 is the "no limit" value, which shows as dashes. Only the slots set below get a
    // figure.
    for (CheckSummaryRec& slot : checkSummary) slot.minimum = 1000000;
    checkSummary[6].minimum = 0.99;
    // A factor of exactly 1.00 passes and stays black, while 0.99 fails in red.
    checkSummary[14].minimum = 1.0;
    modelState[6] = 1;

    auto* window = new TtbQph;
    window->ShowForm();
    Flush();
    EXPECT_EQ(window->Fvpt->text(), "0.99");
    EXPECT_EQ(TextColour(window->Fvpt), QColor(Qt::red));
    EXPECT_EQ(window->Fv->text(), "1.00");
    EXPECT_EQ(TextColour(window->Fv), QColor(Qt::black));
    EXPECT_EQ(window->Dv->text(), "0.25");
    // The mask selects only SLD and SLV, so the other limit states are drawn in grey.
    EXPECT_EQ(TextColour(window->Co), QColor(Qt::gray));
    EXPECT_EQ(window->Label4->text(), "---");
    EXPECT_EQ(window->BoxSlv1->title(), "SLV");
    EXPECT_TRUE(window->BoxQePushover->isEnabled());
    // The SLV values stand out in the larger font.
    EXPECT_GT(window->Fvpt->font().pixelSize(), window->Label4->font().pixelSize());

    // Under the older code the local checks move to the collapse column (Fcpt), the SLV one
    // empties, and the structure factor box is disabled.
    projectSettings.normativeCode = 1;
    PostFormRequest(tbQph, rqRefresh);
    Flush();
    EXPECT_EQ(window->BoxSlv1->title(), "");
    EXPECT_EQ(window->BoxSld2->title(), "SLE");
    EXPECT_EQ(window->BoxSlv2->title(), "SLF");
    EXPECT_FALSE(window->BoxQePushover->isEnabled());
    EXPECT_EQ(window->Fcpt->text(), "0.99");
    EXPECT_EQ(window->Fvpt->text(), "---");
    EXPECT_EQ(TextColour(window->Qc), QColor(Qt::gray));
}

TEST_F(ToolWindowsUi, TableOptionsClampTheFontAndReportANonNumber) {
    ScriptedDialogs dialogs;
    FakeGridForm grid(&grxLiv);
    auto* window = new TtbOpDati;
    window->ShowForm();
    Flush();
    // The default grid font height is 11.
    EXPECT_EQ(window->EditDimFo->text(), "11");
    EXPECT_EQ(window->uF->text(), FromCp1252(ForceUnitLabel()));

    // 20 is above the range 9 to 16, so it is stored as 16. The change rescales the grid once, and
    // the box shows the stored value.
    Type(window->EditDimFo, "20");
    EXPECT_EQ(tableOptions.gridFontHeight, 16);
    EXPECT_EQ(window->EditDimFo->text(), "16");
    EXPECT_EQ(grid.rescales, 1);
    // Already at 16, the up arrow changes nothing; the down arrow steps to 15.
    window->UpDownDimFoUp->click();
    EXPECT_EQ(tableOptions.gridFontHeight, 16);
    window->UpDownDimFoDown->click();
    EXPECT_EQ(tableOptions.gridFontHeight, 15);

    // A non-integer shows one error box and leaves the height at 15.
    Type(window->EditDimFo, "dieci");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], "Errore|Attenzione: Altezza caratteri griglie: 'dieci' "
                                "non \xC3\xA8 un numero intero valido; valore non modificato.");
    EXPECT_EQ(tableOptions.gridFontHeight, 15);

    // The radio group's selection sets the unit system and refreshes the grids.
    unitSystem = 1;
    // A refresh makes the radio group show unit system 1 before the other item is clicked.
    PostFormRequest(tbOpDati, rqRefresh);
    Flush();
    EXPECT_TRUE(window->RgrSistemaItems[1]->isChecked());
    grid.tag = 0;
    // Choosing a system stores it at once and posts a refresh to the grid.
    window->RgrSistemaItems[0]->click();
    EXPECT_EQ(unitSystem, 0);
    EXPECT_EQ(grid.request(), rqRefresh);
    // The defaults restore unit system 1 and a font height of 11, and the radio group follows.
    window->BtnDefault->click();
    EXPECT_EQ(unitSystem, 1);
    EXPECT_TRUE(window->RgrSistemaItems[1]->isChecked());
    EXPECT_EQ(tableOptions.gridFontHeight, 11);
}

TEST_F(ToolWindowsUi, DrawingOptionsShowTheClassesOfTheirKind) {
    ShowDrawOptions(dkDemandSeismic);
    auto* window = dynamic_cast<TtbOpDis*>(tbOpDis);
    ASSERT_NE(window, nullptr);
    Flush();
    EXPECT_EQ(window->windowTitle(), "Opzioni disegno impegni sismici");
    // The seismic demand drawing has two texts and four element classes, so the third text row and
    // elements from index 4 on are hidden.
    EXPECT_FALSE(window->BoxFo2->isVisibleTo(window));
    EXPECT_FALSE(window->EditFo2->isVisibleTo(window));
    EXPECT_TRUE(window->BoxEle[3]->isVisibleTo(window));
    EXPECT_FALSE(window->BoxEle[4]->isVisibleTo(window));

    // The snap step is clamped to 200, and the box is rewritten with what was stored.
    Type(window->EditSn, "500");
    EXPECT_EQ(drawOptTable[dkDemandSeismic].snapStep, 200);
    EXPECT_EQ(window->EditSn->text(), "200");
    window->BoxFill->click();
    EXPECT_EQ(drawOptTable[dkDemandSeismic].fills, 0);

    // A drawing window that becomes active shows its own kind.
    SetDrawOptionsKind(dkPlan);
    Flush();
    EXPECT_EQ(window->windowTitle(), "Opzioni disegno pianta");
    EXPECT_EQ(window->BoxEle[7]->text(), "Sfondo Dxf");
    EXPECT_TRUE(window->BoxEle[7]->isVisibleTo(window));
    // A typed value not yet confirmed is taken when the window is left.
    window->EditGr->setText("30");
    window->FormDeactivate();
    EXPECT_EQ(drawOptTable[dkPlan].gridStep, 50);

    // The defaults restore only the kind shown, here the plan. The seismic demand options keep
    // their snap of 200.
    window->BtnDefault->click();
    EXPECT_EQ(drawOptTable[dkPlan].gridStep, 1000);
    EXPECT_EQ(window->EditGr->text(), "1000");
    EXPECT_EQ(drawOptTable[dkDemandSeismic].snapStep, 200);

    // The 3D image is no kind of this window.
    ShowDrawOptions(dk3dImage);
    // Asking for the 3D image's options leaves no drawing options form.
    EXPECT_EQ(tbOpDis, nullptr);
}

TEST_F(ToolWindowsUi, View3dOptionsMoveInStepsOfFive) {
    FakeForm view(&d3Mdl);
    ShowView3dOptions();
    auto* window = dynamic_cast<TtbOp3d*>(FormWidget(tbOp3d));
    ASSERT_NE(window, nullptr);
    // The floor value shown is not the stored percentage: 60 stored shows 80, and 75 stored shows
    // 50.
    EXPECT_EQ(window->ValoreBri->text(), "80");
    window->TrackBri->setValue(75);
    EXPECT_EQ(floorOpacityPct, 75);
    EXPECT_EQ(window->ValoreBri->text(), "50");
    // 73 is not a multiple of five, so it is refused and both the stored ambient value and its
    // label stay at 50.
    window->TrackAmb->setValue(73);
    EXPECT_EQ(ambientLightPct, 50);
    EXPECT_EQ(window->ValoreAmb->text(), "50");
    window->FormActivate();
    EXPECT_EQ(window->ValoreBri->text(), "50");
    // The defaults reset floor opacity to 60, move the slider to match, and post a refresh to the
    // 3D view.
    window->BtnDefault->click();
    EXPECT_EQ(floorOpacityPct, 60);
    EXPECT_EQ(window->TrackBri->value(), 60);
    EXPECT_EQ(view.request(), rqRefresh);
}

TEST_F(ToolWindowsUi, DxfWindowOpensScalesAndHidesTheBackground) {
    ScriptedDialogs dialogs;
    FakePlanForm plan(&frmDisPia);
    const std::string path = testing::TempDir() + "vak_ui_plan.dxf";
    std::ofstream(path) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n3\n21\n1\n"
                           "0\nENDSEC\n0\nEOF\n";

    ShowDxfBackgroundWindow();
    auto* window = dynamic_cast<TtbDxfRead*>(FormWidget(tbDxfRead));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LbName->text(), "File aperto: nessuno");
    EXPECT_FALSE(window->BtnApplica->isEnabled());
    // With the unit taken from the list (metres by default), the ratio box is disabled and shows
    // 1.000.
    EXPECT_EQ(window->EditRapU->text(), "1.000");
    EXPECT_FALSE(window->EditRapU->isEnabled());

    // The scripted dialog answers with this path and filter index 1.
    dialogs.files.push_back({path, 1});
    window->BtnApri->click();
    ASSERT_NE(dxfBackground, nullptr);
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_EQ(dialogs.dialogs[0].filters[0].label, "Autocad R14 Dxf");
    EXPECT_EQ(window->LbName->text(), "File aperto: vak_ui_plan.dxf");
    EXPECT_TRUE(window->BtnApplica->isEnabled());
    EXPECT_EQ(window->BtnApplica->text(), "Nascondi");
    // With the default placement the 3 m line is centred on the origin, so its end lies 1500 mm
    // along x.
    EXPECT_EQ(dxfBackground->Line(0).planEnd.x, 1500); // centred, 3 m wide

    // Choosing "km" scales the drawing a thousand times and places it again.
    window->CmbSelU->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, so the signal is sent as a user's choice would send
    // it. Index 6 is 1000000 mm per unit, so the line's end goes from 1500 to 1500000.
    emit window->CmbSelU->activated(6);
    EXPECT_EQ(dxfBackgroundSettings.scale, 1000000);
    EXPECT_EQ(window->EditRapU->text(), "1000.000");
    EXPECT_EQ(dxfBackground->Line(0).planEnd.x, 1500000);

    // Hiding the background turns filled drawing back on and relabels the button.
    window->BtnApplica->click();
    EXPECT_EQ(window->BtnApplica->text(), "Applica");
    EXPECT_FALSE(DxfBackgroundShown());
    EXPECT_EQ(drawOptTable[dkPlan].fills, 1);
    std::remove(path.c_str());
}

// Sfondo Dxf > Apri through Qt's own dialog, as an ordinary user: a FIFO and a file the user may
// not read are refused at once with the reason, in the project opener's words (never "no lines"),
// the background there was staying; a folder typed is entered by the dialog and read as
// nothing.
TEST_F(ToolWindowsUi, DxfWindowTellsWhyTheFileChosenCouldNotBeRead) {
    ScriptedDialogs dialogs;
    FakePlanForm plan(&frmDisPia);
    const UnreadableFiles files("vak-dxf-window", ".dxf",
                                "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n3\n21\n1\n"
                                "0\nENDSEC\n0\nEOF\n");
    ASSERT_TRUE(files.Made()) << files.why;
    // Special files, a file without read permission, and a folder, made by the helper in one
    // directory.
    const std::string &good = files.readable, &fifo = files.fifo, &closed = files.closed,
                      &folder = files.folder;
    const std::string caption = Cp1252ToUtf8(LoadStr(26520)) + "|";
    // A reason of 0 stands for the message given for files refused at once. Any other reason is an
    // errno turned into the system's text. Both are wrapped in the opener's words and converted to
    // UTF-8, as the scripted boxes hold them.
    const auto told = [&](const std::string& path, int reason, const std::string& note) {
        const std::string because = reason ? SystemErrorText(reason) : LoadStr(9300);
        return caption + Cp1252ToUtf8(OpenFailureText(path, because) + note);
    };

    ShowDxfBackgroundWindow();
    auto* window = dynamic_cast<TtbDxfRead*>(FormWidget(tbDxfRead));
    ASSERT_NE(window, nullptr);
    // Run as an ordinary user, since file modes do not stop a superuser and the unreadable file
    // would load.
    const auto body = [&]() -> std::string {
        std::string report;
        realdialog::Seen seen;
        // Each call types the path into the next real file dialog, clicks Apri, and compares the
        // message boxes shown with those expected. Any mismatch is added to the report instead of
        // failing at once, because the body runs under a changed identity.
        const auto open = [&](const std::string& path, const std::vector<std::string>& boxes) {
            dialogs.boxes.clear();
            realdialog::TypeInNextDialog(path, seen);
            window->BtnApri->click();
            Flush();
            if (!seen.shown) report += path + ": no dialog\n";
            if (dialogs.boxes != boxes)
                report += path + ": " +
                          (dialogs.boxes.empty() ? "nothing told" : dialogs.boxes[0]) + "\n";
        };
        // Before any background exists, each refusal is told without the note that the old drawing
        // stays.
        open(fifo, {told(fifo, 0, "")});
        open(files.socket, {told(files.socket, 0, "")});
        open("/dev/zero", {told("/dev/zero", 0, "")});
        open(closed, {told(closed, EACCES, "")});
        if (dxfBackground) report += "a background was taken from a file not read\n";
        // The readable drawing loads without any box.
        open(good, {});
        const cDxfReader* kept = dxfBackground;
        if (!kept) return report + "the drawing was not read\n";
        const std::string stays = "\n" + LoadStr(26568);
        // Now that a background exists, each refusal adds the note that it stays, and the loaded
        // drawing is left in place.
        open(fifo, {told(fifo, 0, stays)});
        open(closed, {told(closed, EACCES, stays)});
        // A folder typed in is entered by the dialog, not returned, so nothing is read or told.
        open(folder, {});
        if (!seen.leftOpen) report += "the folder was not entered\n";
        if (dxfBackground != kept) report += "the background changed\n";
        if (window->LbName->text() != "File aperto: rilievo.dxf")
            report += "the window names " + window->LbName->text().toStdString() + "\n";
        return report;
    };
    std::string why;
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(files.dir, body, why);
    // Without a way to act as an ordinary user the test is skipped, not passed.
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
}

// Sfondo Dxf > Apri of a file the disk fails to give whole: the window tells why, in the words
// of the project's opener, and the background there was stays, whole; without one, none is
// taken. The part read was taken for the drawing, fewer lines and no word.
TEST_F(ToolWindowsUi, DxfWindowTellsAReadThatFailedPartWayAndKeepsTheBackground) {
    ScriptedDialogs dialogs;
    FakePlanForm plan(&frmDisPia);
    std::string entities;
    // 300 lines make a file of over 8000 bytes, so a failure after 4000 bytes cuts it well inside
    // the entities.
    for (int i = 0; i < 300; ++i)
        entities +=
            "0\nLINE\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i) + "\n21\n5\n";
    const std::string drawing = "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    ASSERT_GT(drawing.size(), 8000u);
    const std::string good = testing::TempDir() + "vak_rilievo.dxf";
    const std::string failing = testing::TempDir() + "vak_guasto.dxf";
    for (const std::string& path : {good, failing})
        std::ofstream(path) << drawing;
    const std::string told = Cp1252ToUtf8(LoadStr(26520)) + "|" +
                             Cp1252ToUtf8(OpenFailureText(failing, SystemErrorText(EIO)));
    const std::string stays = Cp1252ToUtf8("\n" + LoadStr(26568));

    ShowDxfBackgroundWindow();
    auto* window = dynamic_cast<TtbDxfRead*>(FormWidget(tbDxfRead));
    ASSERT_NE(window, nullptr);
    // The failure is armed just before the click, so that the reader's stream is the one that
    // fails. It is disarmed afterwards in case no stream consumed it.
    const auto open = [&](const std::string& path, long failsAfter) {
        dialogs.boxes.clear();
        dialogs.files.push_back({path, 1});
        nextStreamFailsAfter = failsAfter;
        window->BtnApri->click();
        Flush();
        nextStreamFailsAfter = -1;
    };
    // No background yet: none is taken from the part read.
    open(failing, 4000);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{told});
    EXPECT_EQ(dxfBackground, nullptr);
    EXPECT_EQ(window->LbName->text(), "File aperto: nessuno");

    open(good, -1);
    EXPECT_TRUE(dialogs.boxes.empty());
    const cDxfReader* kept = dxfBackground;
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->LineCount(), 300);
    // The failed read is told with the note that the background stays. The drawing already loaded
    // keeps all 300 lines and its name.
    open(failing, 4000);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{told + stays});
    EXPECT_EQ(dxfBackground, kept);
    EXPECT_EQ(dxfBackground->LineCount(), 300);
    EXPECT_EQ(window->LbName->text(), "File aperto: vak_rilievo.dxf");
    EXPECT_TRUE(DxfBackgroundShown());
    for (const std::string& path : {good, failing})
        std::remove(path.c_str());
}

// The DXF window's boxes show the lengths kept, the unit down to the tenth of a micrometre it
// takes (never "0.000" for a unit kept), and the font height's arrows tell the limit they stop
// at, as a typed height does.
TEST_F(ToolWindowsUi, BoxesShowTheLengthsKeptAndArrowsTellTheirLimit) {
    FakePlanForm plan(&frmDisPia);
    const std::string limit = LoadStr(61202), metres = " " + LoadStr(9400);
    dxfBackgroundSettings.unitMode = 0;
    // Scale is in millimetres per DXF unit, so 1e-4 is the 1e-7 m floor, shown with seven decimals
    // instead of "0.000".
    dxfBackgroundSettings.scale = 1e-4; // 1e-7 m
    // 1000000001 mm shows as 1000000.001 m.
    dxfBackgroundSettings.offsetX = 1000000001;
    ShowDxfBackgroundWindow();
    auto* window = dynamic_cast<TtbDxfRead*>(FormWidget(tbDxfRead));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->EditRapU->text(), "0.0000001");
    EXPECT_EQ(window->EditX->text(), "1000000.001");
    const struct {
        const char* typed;
        double scale; // millimetres per DXF unit
        const char* shown;
        std::string note;
    } units[] = {
        {"0.0125", 12.5, "0.0125", ""},
        {"2", 2000, "2.000", ""},
        {"1e-7", 1e-4, "0.0000001", ""},
        // Kept to the decimals shown, as a cell keeps a length to its unit.
        {"0.00000012", 1e-4, "0.0000001", ""},
        {"0,12345678", 123.4568, "0.1234568", ""},
        {"0", 1e-4, "0.0000001", FillText(limit, {LoadStr(61257), "0.0000001" + metres})},
        {"1e7", 1e9, "1000000.000", FillText(limit, {LoadStr(61257), "1000000" + metres})},
    };
    for (const auto& u : units) {
        SCOPED_TRACE(u.typed);
        statusText.clear();
        window->EditRapU->setText(u.typed);
        // setText clears the modified flag; setting it again makes the window treat the text as
        // typed rather than keep the shown value.
        window->EditRapU->setModified(true);
        emit window->EditRapU->editingFinished();
        // The tolerance is relative, since the scales range from 1e-4 to 1e9.
        EXPECT_NEAR(dxfBackgroundSettings.scale, u.scale, 1e-9 * u.scale);
        EXPECT_EQ(window->EditRapU->text(), u.shown);
        EXPECT_EQ(statusText, u.note);
    }

    // The table options window checks that its arrows report their limits the same way.
    auto* options = new TtbOpDati;
    options->ShowForm();
    Flush();
    const std::string font = LoadStr(61256);
    const struct {
        const char* from;
        bool up;
        int16_t kept;
        std::string note;
    } steps[] = {
        {"16", true, 16, FillText(limit, {font, "16"})},
        {"12", false, 11, ""},
        {"9", false, 9, FillText(limit, {font, "9"})},
        {"", true, 9, FillText(limit, {font, "9"})}, // an emptied box is 0
    };
    // For example, the emptied box counts as 0; the up arrow makes that 1, which is raised to 9,
    // and the status line names the limit. From 12, the down arrow gives 11 with no note.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        statusText.clear();
        options->EditDimFo->setText(s.from);
        (s.up ? options->UpDownDimFoUp : options->UpDownDimFoDown)->click();
        EXPECT_EQ(tableOptions.gridFontHeight, s.kept);
        EXPECT_EQ(options->EditDimFo->text().toStdString(), std::to_string(s.kept));
        EXPECT_EQ(statusText, s.note);
    }
}
