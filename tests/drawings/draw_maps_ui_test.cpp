// The three check-map windows on the analysed example house: each opens from its command and
// paints its map; a click on a wall segment tells its demand; the seismic map's popup switches
// between the envelope and the single direction.
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would clash with the results' field names.
#include "analysis/Unana.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>

#include "analysis/Unverif.h"
#include "drawings/F2dmappe.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/MdiTestFrame.h"
#include "tests/support/MouseAt.h"
#include "tests/support/QtTestApp.h"

namespace {

// Runs the pending events, then delivers deferred deletes, so windows scheduled for deletion are
// destroyed before the next check reads their global handles.
void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MapWindows : public ::testing::Test {
protected:
    // Creates the application and loads the analysed example once for all tests in the suite. The
    // model is shared and freed only after the last test.
    static void SetUpTestSuite() {
        TestApp();
        ASSERT_TRUE(LoadAnalysedExample());
    }
    static void TearDownTestSuite() { FreeModel(); }
    // Resets the shared globals the tests change (level 1, check 3, pushover case 0 revalidated,
    // envelope on) before the frame and openers exist. Every window opened later therefore starts
    // from the same state.
    void SetUp() override {
        currentLiv = 1;
        currentCheck = 3;
        currentPshCase = 0;
        RevalidatePushoverCase();
        showEnvelope = true;
        m_frame = std::make_unique<MdiTestFrame>();
        RegisterMapWindows();
    }
    // Undoes SetUp in reverse order: the frame goes first, then the registered openers.
    void TearDown() override {
        m_frame.reset();
        ClearWindowOpeners();
    }
    // Opens the window by its command and flushes so it is created. It then reads the widget
    // through the global handle that the opener fills. The cast assumes every map window is a
    // TfrmDisMap.
    static TfrmDisMap& Open(WindowId id, FormHandle*& global) {
        EXPECT_TRUE(OpenWindow(id));
        Flush();
        return *static_cast<TfrmDisMap*>(FormWidget(global));
    }
    static void Mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at) {
        SendMouse(w, type, at, button);
    }
    // The client point of the middle of the first checked pier of level 1, and its check.
    static QPoint SegmentPoint(const TfrmDisMap& w, int& e) {
        // The first check of level 1. Its index e, found again by pier and segment, is what the
        // label's " Setto e " prefix and currentElemCheck must show.
        const ElementCheckRec& r = analisi->elementChecks[1][0];
        e = FindElementCheck(1, r.par, r.trt);
        const TrtRec& t = FindParRec(1, r.par)->trts[static_cast<size_t>(r.trt)];
        // The segment's world point goes to client pixels through the drawing's current transform,
        // so the point follows whatever zoom the window opened with.
        IntPoint c = w.Drawing()->WorldToClient(int(t.x), int(t.y));
        return {c.x, c.y};
    }
    // Samples every second pixel in both directions and counts those whose channels differ. Pure
    // grey (128,128,128) counts nothing, while red (255,0,0) counts one.
    static int Coloured(const QImage& shot) {
        int n = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() != c.green() || c.green() != c.blue()) ++n;
            }
        return n;
    }
    // Writes a PNG only when VAK_MAP_PNG names a directory; otherwise it does nothing.
    static void Save(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("VAK_MAP_PNG"))
            w.grab().save(QString(dir) + "/" + name);
    }
    std::unique_ptr<MdiTestFrame> m_frame;
};

TEST_F(MapWindows, EachOpensOnceFromItsCommandAndPaintsItsMap) {
    struct Case {
        WindowId id;
        FormHandle** global;
        DrawKind kind;
        std::string caption;
        const char* png;
    };
    const Case cases[] = {
        {WindowId::frmDisDom, &frmDisDom, dkDomain, DomainCaption(), "domain.png"},
        {WindowId::frmDisImpS, &frmDisImpS, dkDemandSeismic, SeismicDemandCaption(), "seismic.png"},
        {WindowId::frmDisImpV, &frmDisImpV, dkDemandCheck, VerifDemandCaption(), "verif.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        TfrmDisMap& w = Open(c.id, *c.global);
        EXPECT_EQ(w.GetDrawKind(), c.kind);
        EXPECT_EQ(GuideTopicOf(&w), GuideTopic::Drawings);
        // Both navigation flags must be set; other bits of tag are masked away.
        EXPECT_EQ(w.tag & (fcLevelNav | fcItemNav), fcLevelNav | fcItemNav);
        EXPECT_EQ(ToCp1252(w.windowTitle()), c.caption);
        // A second command on an open window must reuse it, which the next check and the count of
        // three sub-windows confirm.
        EXPECT_TRUE(OpenWindow(c.id));
        Flush();
        EXPECT_EQ(FormWidget(*c.global), &w);
        Save(w, c.png);
        // More than 100 coloured samples means the map painted something besides grey.
        EXPECT_GT(Coloured(w.grab().toImage()), 100);
    }
    EXPECT_EQ(m_frame->subWindowList().size(), 3);
    CloseChildForms();
    Flush();
    EXPECT_EQ(frmDisDom, nullptr);
    EXPECT_EQ(frmDisImpS, nullptr);
    EXPECT_EQ(frmDisImpV, nullptr);
}

TEST_F(MapWindows, ClickOnASegmentShowsItsDemandUntilRelease) {
    for (auto [id, global] : {std::pair{WindowId::frmDisImpV, &frmDisImpV},
                              std::pair{WindowId::frmDisImpS, &frmDisImpS}}) {
        TfrmDisMap& w = Open(id, *global);
        int e = 0;
        const QPoint at = SegmentPoint(w, e);
        ASSERT_GT(e, 0);
        // Cleared first so the later check proves the press set it.
        currentElemCheck = 0;
        Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, at);
        Flush();
        EXPECT_TRUE(w.Query()->isVisible());
        // rfind at position 0 tests that the text starts with the prefix.
        EXPECT_TRUE(ToCp1252(w.Query()->text()).rfind(" Setto " + std::to_string(e) + " ", 0) == 0)
            << ToCp1252(w.Query()->text());
        EXPECT_EQ(currentElemCheck, e);
        EXPECT_EQ(currentPan, analisi->elementChecks[1][0].pan + 1);
        EXPECT_EQ(currentTrt, analisi->elementChecks[1][0].trt + 1);
        // Left of the middle the label sits to the right of the press point, else to its left.
        const int x = w.pressClient.x;
        // For example, with a width of 800 and a press at x 300, the label sits at 312. A press at
        // 500 puts it at 500 minus the label width minus 12.
        EXPECT_EQ(w.Query()->x(),
                  x < w.width() / 2 ? x + 12 : x - w.Query()->width() - 12);
        Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, at);
        Flush();
        EXPECT_FALSE(w.Query()->isVisible());
        // With an element target chosen, a press shows nothing.
        w.SetTargetKind(2);
        Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, at);
        Flush();
        EXPECT_FALSE(w.Query()->isVisible());
        Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, at);
        // Restored so the press outside the panels is tested with no target.
        w.SetTargetKind(0);
        // Outside every panel: no label.
        Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {2, 2});
        Flush();
        EXPECT_FALSE(w.Query()->isVisible());
        Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {2, 2});
    }
}

TEST_F(MapWindows, PopupSwitchesBetweenEnvelopeAndSingleDirection) {
    // The seismic map's popup actions are members of TfrmDisImpS. SetUp left the envelope on.
    auto& w = static_cast<TfrmDisImpS&>(Open(WindowId::frmDisImpS, frmDisImpS));
    EXPECT_TRUE(w.pmInviluppo->isChecked());
    EXPECT_FALSE(w.pmSingol->isChecked());
    // Triggering the checked envelope item turns the envelope off and checks the single direction
    // instead; the caption stays the same.
    w.pmInviluppo->trigger();
    Flush();
    EXPECT_FALSE(showEnvelope);
    EXPECT_FALSE(w.pmInviluppo->isChecked());
    EXPECT_TRUE(w.pmSingol->isChecked());
    EXPECT_EQ(ToCp1252(w.windowTitle()), SeismicDemandCaption());
    Save(w, "seismic-single.png");
    w.pmSingol->trigger();
    Flush();
    EXPECT_TRUE(showEnvelope);
    EXPECT_TRUE(w.pmInviluppo->isChecked());
    EXPECT_FALSE(w.pmSingol->isChecked());
}

TEST_F(MapWindows, NextAndPreviousStepThePushoverCase) {
    // Always 0, as SetUp sets it.
    const int start = currentPshCase;
    // Nothing on the verification map.
    Open(WindowId::frmDisImpV, frmDisImpV);
    // The request is posted; Flush delivers it.
    PostFormRequest(frmDisImpV, rqNext);
    Flush();
    EXPECT_EQ(currentPshCase, start);

    // Three cases at a time on the domain map.
    Open(WindowId::frmDisDom, frmDisDom);
    PostFormRequest(frmDisDom, rqNext);
    Flush();
    // For example, from 0 a next goes to 3 and a previous returns to 0.
    EXPECT_EQ(currentPshCase, start + 3);
    PostFormRequest(frmDisDom, rqPrevious);
    Flush();
    EXPECT_EQ(currentPshCase, start);

    // The seismic map goes to the next case of a selected limit state.
    Open(WindowId::frmDisImpS, frmDisImpS);
    PostFormRequest(frmDisImpS, rqNext);
    Flush();
    EXPECT_GT(currentPshCase, start);
    // The limit state of a case is taken as the case modulo 4, so case 5 would belong to limit
    // state 1.
    EXPECT_TRUE(IsLimitStateSelected(currentPshCase % 4));
}

} // namespace
