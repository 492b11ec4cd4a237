#include "output/FtbPreviewTab.h"

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "model/Ubinio.h"
#include "model/Uoptions.h"
#include "output/FtbPagTab.h"
#include "output/FtbPrintRun.h"
#include "output/FtbStampaTab.h"
#include "output/Unrel.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uwatch.h"

namespace {

// The size the preview opens at where the frame or the screen has room for it: a page at the
// width zoom legible, most of it in view.
constexpr int kPreferredWidth = 820, kPreferredHeight = 1000;
constexpr int kProgramName = 10000, kReportSubtitle = 50001;
constexpr int kSheetChanged = 9388, kSetupChanged = 9390, kSheetTooSmall = 9391;

void SetPrinterOrientation(bool portrait) {
    ProgramPrinter().setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

// The preview's page printer as it stands before the first report.
void SetUpPagePrinter(PPagePrinter& printer) {
    printer.SetFontName("Arial");
    printer.SetMargins(10, 10, 25, 20);
    // Every page carries the program and the report's subtitle over a rule, and its number.
    QFont headerFont(QStringLiteral("Times New Roman"));
    headerFont.setItalic(true);
    printer.SetHeader({"&l" + WindowStr(kProgramName) + "&r" + WindowStr(kReportSubtitle),
                       headerFont, 10, QColor(Qt::gray)});
    printer.SetFooter(
        {QStringLiteral("&c&p"), QFont(QStringLiteral("Courier New")), 10, Qt::black});
}

// Why the printer's sheet cannot hold the report inside the margins of its page setup: no line
// of its base font fits between them; nothing when it can.
std::optional<std::string> SheetRefusal() {
    const ReportPageSetup& p = reportPageSetup;
    PPagePrinter probe;
    SetUpPagePrinter(probe);
    probe.SetPage(ReportSheetMetrics());
    probe.SetMargins(p.marginLeft, p.marginRight, p.marginTop, p.marginBottom);
    probe.SetFontSize(p.fontSize);
    probe.RefreshProperties();
    const double lineMm = probe.FontHeight() * 25.4 / std::max(1, probe.Page().dpiY);
    // The header is a line of every page too: cut at the sheet's edge, it would name nothing.
    if (probe.PrintableWidthMm() >= lineMm && probe.PrintableHeightMm() >= lineMm &&
        probe.PageLinesFit())
        return std::nullopt;
    return FillText(LoadStr(kSheetTooSmall),
                    {PrinterSheetWords(), std::to_string(p.marginLeft),
                     std::to_string(p.marginRight), std::to_string(p.marginTop),
                     std::to_string(p.marginBottom)});
}

// Whether the preview's pages are the report as its page setup and the printer's sheet now
// say.
bool LaidOutAsSet(const TtbTprw& preview) {
    return PrinterHasSheet(preview.PgPrn.Page()) &&
           preview.laidOutSetup == binio::ToImage(reportPageSetup);
}

} // namespace

PPageView::PPageView(const PPagePrinter& printer, QWidget* parent)
    : QWidget(parent), m_printer(printer) {}

void PPageView::Resize() {
    const PrinterMetrics& p = m_printer.Page();
    resize(std::max(1, int(p.pageWidthPx * scale)), std::max(1, int(p.pageHeightPx * scale)));
    update();
}

void PPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (page < 0 || page >= m_printer.PageCount()) return;
    painter.scale(scale, scale);
    m_printer.PaintPage(page, painter);
}

TtbTprw::TtbTprw()
    : PForm(PFormStyle::MdiChild, &tbTprw), LbPage(new QLabel), CmbZoom(new QComboBox),
      BtnLeft(new QToolButton), BtnRigth(new QToolButton), BtnPrn(new QToolButton),
      RGPrn(new QButtonGroup(this)), Scroll(new QScrollArea), View(new PPageView(PgPrn, nullptr)) {
    setWindowTitle(WindowStr(51130));
    CloseOnEscape();
    SetGuideTopic(this, GuideTopic::Report);
    SetUpPagePrinter(PgPrn);

    auto* panel = new QWidget;
    auto* tools = new QHBoxLayout(panel);
    tools->addWidget(LbPage);
    tools->addWidget(new QLabel(WindowStr(51131)));
    for (int i = 0; i < 8; ++i) CmbZoom->addItem(WindowStr(51132 + i));
    tools->addWidget(CmbZoom);
    BtnLeft->setArrowType(Qt::LeftArrow);
    BtnRigth->setArrowType(Qt::RightArrow);
    BtnPrn->setText(WindowStr(51140));
    for (QToolButton* b : {BtnLeft, BtnRigth, BtnPrn}) tools->addWidget(b);
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(WindowStr(51141 + i));
        RGPrn->addButton(item, i);
        tools->addWidget(item);
    }
    tools->addStretch();
    Scroll->setWidget(View);
    Scroll->setAlignment(Qt::AlignCenter);
    Scroll->verticalScrollBar()->setSingleStep(16);
    Scroll->horizontalScrollBar()->setSingleStep(16);
    Scroll->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(Scroll, 1);
    OpenAtUsableSize();

    connect(CmbZoom, &QComboBox::activated, this, [this] { CmbZoomChange(); });
    connect(BtnLeft, &QToolButton::clicked, this, [this] { BtnLeftClick(); });
    connect(BtnRigth, &QToolButton::clicked, this, [this] { BtnRigthClick(); });
    connect(BtnPrn, &QToolButton::clicked, this, [this] { BtnPrnClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{CmbZoom, BtnLeft, BtnRigth, BtnPrn})
        w->setFocusPolicy(Qt::NoFocus);
    for (QAbstractButton* b : RGPrn->buttons()) b->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);

    // FormCreate.
    m_printerPortraitAtOpen = ProgramPrinter().pageLayout().orientation() == QPageLayout::Portrait;
    SetPrinterOrientation(reportPageSetup.portrait != 0);
    laidOutSetup = binio::ToImage(reportPageSetup);
    CmbZoom->setCurrentIndex(zWidth);
    RGPrn->button(prAll)->setChecked(true);
    CmbZoomChange();
    ShowPageIndicator();
}

void TtbTprw::OpenAtUsableSize() {
    // Inside the main window's frame the window would otherwise keep the size its frame had
    // before the controls were added, a title bar: it takes the height the frame offers and
    // the width of a page, never less than its tool panel.
    QWidget* frame = Frame();
    const QSize decoration = frame->size() - frame->contentsRect().size();
    const QSize wanted(std::max(minimumSizeHint().width(), kPreferredWidth), kPreferredHeight);
    const QRect area = VisibleArea();
    QSize outer = wanted + decoration;
    if (!area.isEmpty()) outer = outer.boundedTo(area.size());
    frame->resize(outer);
}

void TtbTprw::ShowPageIndicator() {
    LbPage->setText(WindowStr(23750) + QString::number(PgPrn.PageCount() ? CurrentPage() : 0) +
                    "/" + QString::number(PgPrn.PageCount()));
}

void TtbTprw::GoToPage(int page) {
    if (page < 1 || page > PgPrn.PageCount()) return;
    View->page = page - 1;
    View->update();
    ShowPageIndicator();
}

void TtbTprw::CmbZoomChange() {
    static const int percents[] = {150, 125, 100, 75, 50};
    const PrinterMetrics& p = PgPrn.Page();
    const double dpi = p.dpiX > 0 ? p.dpiX : 600;
    const int item = CmbZoom->currentIndex();
    const QSize area = Scroll->viewport()->size();
    const double w = std::max(1, p.pageWidthPx), h = std::max(1, p.pageHeightPx);
    if (item >= z150 && item <= z50)
        View->scale = logicalDpiX() / dpi * percents[item] / 100.0;
    else if (item == zWidth)
        View->scale = area.width() / w;
    else if (item == zHeight)
        View->scale = area.height() / h;
    else
        View->scale = std::min(area.width() / w, area.height() / h);
    View->Resize();
}

void TtbTprw::PgPrnResize() {
    if (CmbZoom->currentIndex() >= zWidth) CmbZoomChange();
}

void TtbTprw::BtnLeftClick() { GoToPage(CurrentPage() - 1); }
void TtbTprw::BtnRigthClick() { GoToPage(CurrentPage() + 1); }

std::vector<std::pair<int, int>> TtbTprw::PrintJobs() const {
    const int count = PgPrn.PageCount();
    std::vector<std::pair<int, int>> jobs;
    switch (RGPrn->checkedId()) {
    case prCurrent:
        if (count) jobs.push_back({CurrentPage(), CurrentPage()});
        break;
    case prEven:
    case prOdd:
        for (int p = RGPrn->checkedId() == prEven ? 2 : 1; p <= count; p += 2) jobs.push_back({p, p});
        break;
    default:
        if (count) jobs.push_back({1, count});
    }
    return jobs;
}

void TtbTprw::BtnPrnClick() {
    const std::string caption = LoadStr(51130);
    // A sheet the margins leave no room on would print blank pages.
    if (const std::optional<std::string> refusal = SheetRefusal()) {
        host().ShowMessage(caption, *refusal, Host::Icon::Information);
        return;
    }
    // Pages laid out for another sheet would come out stretched to the printer's, and pages
    // laid out with another page setup are not the report the user set.
    if (!LaidOutAsSet(*this)) {
        const bool sheetChanged = !PrinterHasSheet(PgPrn.Page());
        LayOutReport(*this);
        host().ShowMessage(caption,
                           sheetChanged ? FillText(LoadStr(kSheetChanged), {PrinterSheetWords()})
                                        : LoadStr(kSetupChanged),
                           Host::Icon::Information);
        return;
    }
    std::vector<std::vector<int>> jobs;
    for (const auto& [from, to] : PrintJobs()) {
        jobs.emplace_back();
        for (int page = from; page <= to; ++page) jobs.back().push_back(page);
    }
    const std::string choice = ToCp1252(RGPrn->checkedButton()->text().trimmed());
    PrintUnderMeter(caption, choice, PgPrn.PageCount(), jobs,
                    [this](QPrinter& printer, const std::vector<int>& pages,
                           const PageDone& pageDone, std::string* writeError) {
                        return PgPrn.Print(printer, pages, pageDone, writeError);
                    });
}

void TtbTprw::ScrollStep(bool down, int stepsPerPage) {
    QScrollBar* bar = Scroll->verticalScrollBar();
    const int range = bar->maximum();
    const int step = range / stepsPerPage, end = step * stepsPerPage;
    if (down) {
        if (bar->value() < end && step > 0) {
            bar->setValue(bar->value() + step);
        } else if (CurrentPage() < PgPrn.PageCount()) {
            GoToPage(CurrentPage() + 1);
            bar->setValue(0);
        }
    } else {
        if (bar->value() != 0 && step > 0) {
            bar->setValue(std::max(0, bar->value() - step));
        } else if (CurrentPage() > 1) {
            GoToPage(CurrentPage() - 1);
            bar->setValue(end);
        }
    }
}

void TtbTprw::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        ScrollStep(false, 3);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        ScrollStep(true, 3);
        break;
    default:
        break;
    }
    event->accept();
}

void TtbTprw::wheelEvent(QWheelEvent* event) {
    if (event->angleDelta().y() != 0) ScrollStep(event->angleDelta().y() < 0, 9);
    event->accept();
}

bool TtbTprw::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Scroll->viewport()) {
        if (event->type() == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::Resize) PgPrnResize();
    }
    return PForm::eventFilter(watched, event);
}

void TtbTprw::OnRequest(int request) {
    if (request == rqRefresh) {
        // The model or its results changed: the report is laid out again with the sections the
        // composer now offers, or the preview closes without a composer.
        auto* composer = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!composer) {
            CloseNow();
            return;
        }
        composer->ServiceRequest();
        composer->FormDeactivate();
        LayOutReport(*this);
        return;
    }
    PForm::OnRequest(request);
}

void TtbTprw::OnClose() { SetPrinterOrientation(m_printerPortraitAtOpen); }

void ReportPrinterPageChosen() {
    // The orientation chosen is the report's, as if chosen in its page layout window, and the
    // drawings': the preview, open, gives it back to the printer when it closes.
    const bool portrait = ProgramPrinter().pageLayout().orientation() == QPageLayout::Portrait;
    {
        const SavedBlockWatch watch(reportPageSetup);
        reportPageSetup.portrait = portrait ? 1 : 0;
    }
    savedPrinterOrientation = portrait ? 0 : 1;
    // The preview lays the report out on the sheet at once.
    if (auto* preview = dynamic_cast<TtbTprw*>(tbTprw)) {
        preview->m_printerPortraitAtOpen = portrait;
        if (!LaidOutAsSet(*preview)) LayOutReport(*preview);
    }
    // An open page layout window shows it, and would otherwise put its own back.
    if (auto* pageSetup = dynamic_cast<TtbPagTab*>(tbPagTab)) pageSetup->FormActivate();
}

void FollowReportPageSetup() {
    auto* preview = dynamic_cast<TtbTprw*>(tbTprw);
    if (!preview) return;
    // Laid out once the window that edits the setup is done with its event, and the work that
    // runs, if any, is over.
    QTimer::singleShot(0, preview, [preview] {
        WhenIdle(preview, [preview] {
            if (!LaidOutAsSet(*preview)) LayOutReport(*preview);
        });
    });
}

PrinterMetrics ReportSheetMetrics() {
    QPageLayout sheet = ProgramPrinter().pageLayout();
    sheet.setOrientation(reportPageSetup.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    return SheetMetrics(sheet, ProgramPrinter().resolution());
}

void LayOutReport(TtbTprw& preview) {
    cRelazione& report = *calcReport;
    SetPrinterOrientation(reportPageSetup.portrait != 0);
    preview.laidOutSetup = binio::ToImage(reportPageSetup);
    if (const std::optional<std::string> refusal = SheetRefusal()) {
        // Nothing is laid out where no line fits: the pages would come out blank.
        PPagePrinter none;
        SetUpPagePrinter(none);
        none.SetPage(ReportSheetMetrics());
        preview.PgPrn = std::move(none);
        preview.CmbZoomChange();
        preview.ShowPageIndicator();
        host().ShowMessage(LoadStr(51130), *refusal, Host::Icon::Information);
        return;
    }
    // Laid out away from the user-interface thread, which keeps the meter painted, on a page
    // printer of its own: the preview shows the pages it has until the new ones are whole.
    PPagePrinter printer;
    SetUpPagePrinter(printer);
    printer.SetPage(ReportSheetMetrics());
    // The report keeps pointing at the preview's own, whatever becomes of the run.
    struct Keep {
        cRelazione& report;
        PagePrinter* own;
        ~Keep() { report.pagePrinter = own; }
    } keep{report, &preview.PgPrn};
    RunLongWork([&report, &printer] {
        report.MeasurePage(printer.Page());
        report.outputMode = PagePrinterOutput;
        report.pagePrinter = &printer;
        const ReportPageSetup& p = reportPageSetup;
        printer.SetMargins(p.marginLeft, p.marginRight, p.marginTop, p.marginBottom);
        printer.RefreshProperties();
        report.printablePx[0] = int32_t(printer.PrintableWidthMm() * report.dpi[0] / 25.4);
        report.printablePx[1] = int32_t(printer.PrintableHeightMm() * report.dpi[1] / 25.4);
        report.pageBottom = report.printablePx[1];
        printer.BeginDoc();
        report.MeasureLineHeight();
        printer.EndDoc();
        printer.ClearPages();
        printer.BeginDoc();
        report.WriteOfferedReport();
        printer.EndDoc();
    });
    preview.PgPrn = std::move(printer);
    // The page shown stays, as far as the report still reaches.
    const int pages = std::max(1, preview.PgPrn.PageCount());
    preview.GoToPage(std::clamp(preview.CurrentPage(), 1, pages));
    preview.CmbZoomChange();
    preview.ShowPageIndicator();
}

void RunReportPreview() {
    auto* preview = dynamic_cast<TtbTprw*>(tbTprw);
    // The preview turns the printer to the report's orientation; the drawings keep their own.
    if (!preview) preview = new TtbTprw;
    preview->GoToPage(1);
    LayOutReport(*preview);
    preview->ShowForm();
    preview->CmbZoomChange();
}
