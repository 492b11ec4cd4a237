/*
 * Builds the three check-map windows on one base: each constructor passes its drawing kind and
 * caption function, and Create makes a plan drawing of that kind, posts a refresh and starts the
 * base with level and item navigation. A left press of edit kind 0 picks the panel under the
 * point, makes it and its type current, then finds the segment and, when an element check exists
 * for it, shows that check's query text in a label beside the press, which the release hides. The
 * domain and seismic maps step pushover cases on next and previous; the seismic map also offers an
 * envelope toggle in a right-click popup.
 */
#include "drawings/F2dmappe.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "analysis/Unverif.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "platform/Pqt.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

namespace {

// Level navigation and previous/next item.
constexpr int kMapCapabilities = fcLevelNav | fcItemNav;

// The current level held inside 0 to kMaxLiv - 1, so indexing the per-level tables stays in range.
int Level() {
    return std::clamp(currentLiv, 0, kMaxLiv - 1);
}

} // namespace

void TfrmDisMap::Create(DrawKind kind) {
    drawing = std::make_unique<cDisPia>(kind, height(), width());
    UpdateCaption();
    PostFormRequest(this, rqRefresh);
    // Setting the capabilities drops the request: the base has drawn the map already.
    Start(kMapCapabilities);
}

void TfrmDisMap::UpdateCaption() {
    setWindowTitle(FromCp1252(m_caption()));
}

// The base map has no query: alarm is cleared and the text is empty.
std::string TfrmDisMap::QueryText(int, int, bool& alarm) const {
    alarm = false;
    return {};
}

void TfrmDisMap::ShowQuery(const std::string& text, bool alarm) {
    LbQuery->setText(FromCp1252(text));
    QPalette pal = LbQuery->palette();
    pal.setColor(QPalette::WindowText, alarm ? Qt::red : Qt::black);
    LbQuery->setPalette(pal);
    LbQuery->adjustSize();
    const int x = pressClient.x, y = pressClient.y;
    // On the left half of the window the label sits 12 pixels right of the press, on the right
    // half 12 pixels left of it by its own width, so it stays inside; vertically it is centred on
    // the press. Example: width 640, press at x 500 and label width 100 give left 388, so the
    // label ends at 488.
    const int left = x < width() / 2 ? x + 12 : x - LbQuery->width() - 12;
    LbQuery->move(left, y - LbQuery->height() / 2);
    LbQuery->show();
    LbQuery->raise();
}

void TfrmDisMap::EditAt(int kind, int phase) {
    const int level = Level();
    int pan = 0;
    if (phase == 0 && kind == 0 && PickPan(pickWorld.x, pickWorld.y, pan)) {
        SelectCurrent(ikPan, pan);
        // Panel numbers are 1-based, hence pan - 1; when at returns no record no type is selected.
        // The type kind follows the panel kind, foundation, wall or else ikTrv, and the type,
        // stored from 0, is selected from 1.
        if (const PanRec* p = panTables[static_cast<size_t>(level)].at(pan - 1)) {
            const int typeKind = p->kind == pkFoundation ? ikFnd : p->kind == pkWall ? ikMur : ikTrv;
            SelectCurrent(typeKind, p->type + 1);
        }
        int trt = 0;
        if (PickSegment(level, currentPan, pickWorld.x, pickWorld.y, trt)) {
            // The check is looked up by the panel's alignment and the 0-based segment; a result of
            // 0 or less means no check, and then only the segment becomes current.
            const int e = FindElementCheck(level, ParOfPan(level, currentPan - 1), trt - 1);
            if (e > 0) {
                bool alarm = false;
                ShowQuery(QueryText(level, e, alarm), alarm);
                SelectCurrent(ikElemCheck, e);
                dragging = true;
            }
            SelectCurrent(ikTrt, trt);
        }
    }
    // Phase 2 is the release: the label goes whatever the press picked.
    if (phase == 2) LbQuery->hide();
    PostFormRequest(this, rqRefresh);
}

TfrmDisDom::TfrmDisDom() : TfrmDisMap(&frmDisDom, dkDomain, DomainCaption) {}

void TfrmDisDom::OnRequest(int request) {
    switch (request) {
    case rqRefresh:
    case rqNextLevel:
    case rqPrevLevel: Redraw(); break;
    // The domain depends on the load distribution alone: three steps reach the next one.
    case rqNext:
        SelectCurrent(ikPshCase, currentPshCase + 3);
        Redraw();
        break;
    case rqPrevious:
        SelectCurrent(ikPshCase, currentPshCase - 3);
        Redraw();
        break;
    case rqClose: Tfrm2d::OnRequest(request); break;
    default: break;
    }
}

TfrmDisImpS::TfrmDisImpS() : TfrmDisMap(&frmDisImpS, dkDemandSeismic, SeismicDemandCaption) {
    PopupMenu1 = new QMenu(this);
    pmInviluppo = PopupMenu1->addAction(QStringLiteral("Inviluppo"));
    pmSingol = PopupMenu1->addAction(QStringLiteral("Singola direzione"));
    pmInviluppo->setCheckable(true);
    pmSingol->setCheckable(true);
    QObject::connect(pmInviluppo, &QAction::triggered, this, [this] { pmInviluppoClick(); });
    QObject::connect(pmSingol, &QAction::triggered, this, [this] { pmSingolClick(); });
    // Ticks the item that matches showEnvelope before the menu is first shown.
    TickEnvelope();
}

void TfrmDisImpS::TickEnvelope() {
    pmInviluppo->setChecked(showEnvelope);
    pmSingol->setChecked(!showEnvelope);
}

void TfrmDisImpS::ToggleEnvelope() {
    showEnvelope = !showEnvelope;
    TickEnvelope();
    PostFormRequest(this, rqRefresh);
}

void TfrmDisImpS::pmInviluppoClick() {
    ToggleEnvelope();
}

void TfrmDisImpS::pmSingolClick() {
    ToggleEnvelope();
}

std::string TfrmDisImpS::QueryText(int level, int e, bool& alarm) const {
    return SeismicDemandQuery(level, e, alarm);
}

void TfrmDisImpS::OnRequest(int request) {
    // The ticks are set again on every request, so a showEnvelope changed elsewhere shows in the
    // menu.
    TickEnvelope();
    switch (request) {
    case rqRefresh: Redraw(); break;
    case rqNext:
        NextPushoverCase();
        Redraw();
        break;
    case rqPrevious:
        PrevPushoverCase();
        Redraw();
        break;
    case rqClose: Tfrm2d::OnRequest(request); break;
    default: break;
    }
}

// The right button pans the map; a right click that did not move opens the popup menu.
void TfrmDisImpS::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) m_rightPress = e->position().toPoint();
    TfrmDisMap::mousePressEvent(e);
}

void TfrmDisImpS::mouseReleaseEvent(QMouseEvent* e) {
    TfrmDisMap::mouseReleaseEvent(e);
    // The points are compared exactly: a right press that moved by even one pixel pans and opens
    // no menu.
    if (e->button() == Qt::RightButton && e->position().toPoint() == m_rightPress)
        PopupMenu1->popup(mapToGlobal(m_rightPress));
}

TfrmDisImpV::TfrmDisImpV() : TfrmDisMap(&frmDisImpV, dkDemandCheck, VerifDemandCaption) {}

std::string TfrmDisImpV::QueryText(int level, int e, bool& alarm) const {
    return VerifDemandQuery(level, e, alarm);
}

// Next and previous have no meaning on the verification map.
void TfrmDisImpV::OnRequest(int request) {
    if (request == rqRefresh)
        Redraw();
    else if (request == rqClose)
        Tfrm2d::OnRequest(request);
}

void RegisterMapWindows() {
    SetWindowOpener(WindowId::frmDisDom, [](int) { ShowDrawingWindow<TfrmDisDom>(frmDisDom); });
    SetWindowOpener(WindowId::frmDisImpS, [](int) { ShowDrawingWindow<TfrmDisImpS>(frmDisImpS); });
    SetWindowOpener(WindowId::frmDisImpV, [](int) { ShowDrawingWindow<TfrmDisImpV>(frmDisImpV); });
}
