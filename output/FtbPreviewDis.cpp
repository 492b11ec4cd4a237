#include "output/FtbPreviewDis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>

#include "drawings/Undisegno.h"
#include "model/Uoptions.h"
#include "model/Usafefile.h"
#include "output/FtbPrintRun.h"
#include "output/Undxfwriter.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pcanvas.h"
#include "platform/Pdialogs.h"
#include "platform/Ppageprinter.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

uint8_t dxfExportRequested = 0;

namespace {

enum : int {
    sPagePrefix = 23750,
    sDxfWritten = 23768,
    sDxfsWritten = 23769,
    sDxfName = 23777,
    sDxfFilter = 23779,
    sSheetChanged = 9389,
    sSheetTooSmall = 66500,
    sScaleTooLarge,
    sNothingToPrint = 57821,
    sCaption = 57822,
    sBrowse = 57824,
    sPrev,
    sPrevHint,
    sNext,
    sNextHint,
    sZoom,
    sZoom150,
    sFoglio = 57838,
    sLandscape,
    sPortrait,
    sPrint,
    sAll,
    sSingle,
    sDxf
};

QString Str(int id) {
    return FromCp1252(LoadStr(id));
}

QPageLayout::Orientation Orientation(uint8_t landscape) {
    return landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

SheetPageMetrics PrinterPage() {
    QPrinter& printer = ProgramPrinter();
    const int dpi = std::max(1, printer.resolution());
    // The sheets are drawn on the full page, so there is no unprintable offset to allow for.
    const QRect page = printer.pageLayout().fullRectPixels(dpi);
    return {dpi, dpi, 0, 0, page.width(), page.height()};
}

// Draws the items of a page, each a step of the meter when stepEach.
void DrawPageItems(int page, cCanvas& canvas, cDxfWriter* writer, bool stepEach) {
    if (!drawSheet) return;
    for (int i = 0; i < drawSheet->ItemCount(); ++i) {
        SheetItemRec& it = drawSheet->Item(i);
        if (it.page != page) continue;
        DrawSheetItem(it, &canvas, writer);
        if (stepEach) StepMeter(1);
    }
}

// Prints the pages of the sheet (1-based, in the order given) on the printer in one job, as
// PrintPagesOn prints them: a page each on the full sheet, a page without items a page all the
// same.
PrintEnd PrintSheetPages(QPrinter& printer, const std::vector<int>& pages, const PageDone& pageDone,
                         std::string* writeError) {
    const auto paint = [](QPainter& painter, QPagedPaintDevice&, int, int page) {
        PCanvas canvas(painter);
        canvas.Clear(clWhite);
        DrawPageItems(page - 1, canvas, nullptr, false);
    };
    return PrintPagesOn(printer, pages, paint, pageDone, writeError);
}

int PageItemCount(int page) {
    int n = 0;
    for (int i = 0; drawSheet && i < drawSheet->ItemCount(); ++i)
        n += drawSheet->Item(i).page == page;
    return n;
}

} // namespace

void PSheetImage::StretchDraw(cCanvas& canvas, IntPoint topLeft, int w, int h) const {
    if (auto* qt = dynamic_cast<PCanvas*>(&canvas)) qt->DrawImage(topLeft, w, h, m_image);
}

TDrawPreview::TDrawPreview(FormHandle** global, int captionId)
    : PForm(PFormStyle::ToolWindow, global), m_captionId(captionId) {
    setWindowTitle(Str(captionId));
    SetGuideTopic(this, GuideTopic::Sheets);
    CloseOnEscape();
    m_orientationAtOpen =
        ProgramPrinter().pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    auto* layout = new QHBoxLayout(this);
    auto* panel = new QWidget(this);
    m_controls = new QVBoxLayout(panel);
    layout->addWidget(panel);
    m_scroll = new QScrollArea(this);
    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_scroll, 1);

    auto* zoom = new QGroupBox(Str(sZoom), panel);
    cbZoom = new QComboBox(zoom);
    for (int i = 0; i < 8; ++i)
        cbZoom->addItem(Str(sZoom150 + i));
    cbZoom->setCurrentIndex(7);
    m_scroll->viewport()->installEventFilter(this);
    (new QVBoxLayout(zoom))->addWidget(cbZoom);
    connect(cbZoom, &QComboBox::activated, this, [this] { cbZoomChange(); });
    m_controls->addWidget(zoom);

    auto* sheet = new QGroupBox(Str(sFoglio), panel);
    cbFoglio = new QComboBox(sheet);
    cbFoglio->addItem(Str(sLandscape));
    cbFoglio->addItem(Str(sPortrait));
    cbFoglio->setCurrentIndex(savedPrinterOrientation ? 0 : 1);
    (new QVBoxLayout(sheet))->addWidget(cbFoglio);
    connect(cbFoglio, &QComboBox::activated, this, [this] { cbFoglioChange(); });
    m_controls->addWidget(sheet);

    ChkDxf = new QCheckBox(Str(sDxf), panel);
    connect(ChkDxf, &QCheckBox::clicked, this, [this] { ChkDxfClick(); });
    resize(900, 700);
}

TDrawPreview::~TDrawPreview() {
    OnClose();
}

void TDrawPreview::OnClose() {
    // Only the sheet this window made: another preview may have made its own since.
    if (m_sheet && drawSheet == m_sheet) {
        delete drawSheet;
        drawSheet = nullptr;
    }
    m_sheet = nullptr;
    if (m_image && sheetImage == m_image.get()) sheetImage = nullptr;
    // The printer is given back as it was found; the drawings keep their own orientation.
    ProgramPrinter().setPageOrientation(Orientation(static_cast<uint8_t>(m_orientationAtOpen)));
}

bool TDrawPreview::ChkDxfChecked() const {
    return ChkDxf->isChecked();
}

void TDrawPreview::NewSheet() {
    ProgramPrinter().setPageOrientation(Orientation(savedPrinterOrientation));
    delete drawSheet;
    m_page = PrinterPage();
    drawSheet = m_sheet = new cDrawSheet(m_page, 16, false);
}

void TDrawPreview::ApplyMargins() {
    if (!drawSheet) return;
    startPoint = {drawSheet->marginLeft, drawSheet->marginTop};
    drawSheet->canvasOffsetX = 0;
    drawSheet->canvasOffsetY = 0;
}

QImage TDrawPreview::PageImage(int page) const {
    if (!drawSheet || page < 1 || page > drawSheet->pageCount) return {};
    const SheetPageMetrics m = m_page;
    QImage image;
    // Drawn away from the user-interface thread under the meter, a step a drawing.
    RunLongWorkUnderMeter(LoadStr(m_captionId), [&image, &m, page] {
        StepMeter(-PageItemCount(page - 1));
        image = QImage(m.width, m.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        PCanvas canvas(&image);
        DrawPageItems(page - 1, canvas, nullptr, true);
        canvas.Finish();
    });
    return image;
}

void TDrawPreview::RenderPages() {
    ShowPage();
}

void TDrawPreview::ShowPage() {
    const int count = drawSheet ? drawSheet->pageCount : 0;
    pageNumber = std::clamp(pageNumber, 1, std::max(1, count));
    m_pages.assign(static_cast<size_t>(count), QImage());
    if (count == 0 || dxfExportRequested) {
        m_view->clear();
        m_view->resize(1, 1);
        return;
    }
    // Only the page on show is kept drawn: at a printer's resolution pages are large.
    m_pages[static_cast<size_t>(pageNumber - 1)] = PageImage(pageNumber);
    ApplyZoom();
}

void TDrawPreview::ApplyZoom() {
    const SheetPageMetrics m = m_page;
    const double screen = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const QSize view = m_scroll->viewport()->size();
    const double fitW = view.width() / std::max(1.0, double(m.width));
    const double fitH = view.height() / std::max(1.0, double(m.height));
    static constexpr int percent[5] = {150, 125, 100, 75, 50};
    const int i = cbZoom->currentIndex();
    if (i >= 0 && i < 5)
        m_zoom = percent[i] / 100.0 * screen / m.dpiX;
    else if (i == 5)
        m_zoom = fitW;
    else if (i == 6)
        m_zoom = fitH;
    else
        m_zoom = std::min(fitW, fitH);
    if (pageNumber < 1 || pageNumber > PageCount()) return;
    const QImage& page = m_pages[static_cast<size_t>(pageNumber - 1)];
    if (page.isNull()) return;
    const QSize size(std::max(1, int(page.width() * m_zoom)),
                     std::max(1, int(page.height() * m_zoom)));
    m_view->setPixmap(
        QPixmap::fromImage(page.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_view->resize(size);
}

void TDrawPreview::cbZoomChange() {
    ApplyZoom();
}

QSize TDrawPreview::ShownPageSize() const {
    return m_view->size();
}

QSize TDrawPreview::PageAreaSize() const {
    return m_scroll->viewport()->size();
}

bool TDrawPreview::eventFilter(QObject* watched, QEvent* event) {
    // The page laid out before the window showed was fitted to a viewport of no size.
    constexpr int kFirstFittingZoom = 5;
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        cbZoom->currentIndex() >= kFirstFittingZoom) {
        // Resized while the work draws the sheet (a window manager maximising the window):
        // fitted once the work no longer changes it.
        if (UiBusy() && !m_zoomWaiting) {
            m_zoomWaiting = true;
            WhenIdle(this, [this] {
                m_zoomWaiting = false;
                ApplyZoom();
            });
        } else if (!m_zoomWaiting) {
            ApplyZoom();
        }
    }
    return PForm::eventFilter(watched, event);
}

void TDrawPreview::cbFoglioChange() {
    const uint8_t landscape = cbFoglio->currentIndex() == 0 ? 1 : 0;
    if (landscape == savedPrinterOrientation) return;
    savedPrinterOrientation = landscape;
    LayOutOnPrinterPage();
}

void TDrawPreview::LayOutOnPrinterPage() {
    ProgramPrinter().setPageOrientation(Orientation(savedPrinterOrientation));
    m_page = PrinterPage();
    if (drawSheet) drawSheet->ReadPageMetrics(m_page);
    Relayout();
}

bool TDrawPreview::PrintPages(int from, int to, const QString& choice) {
    // A sheet set on the printer while the preview is open is the drawings' from then on: laid
    // out for another, the pages would come out cut and out of place on it.
    if (!PrinterHasSheet({m_page.dpiX, m_page.dpiY, m_page.width, m_page.height})) {
        const int pagesBefore = PageCount();
        savedPrinterOrientation =
            ProgramPrinter().pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
        cbFoglio->setCurrentIndex(savedPrinterOrientation ? 0 : 1);
        // The printer keeps it when the preview closes, as it keeps what the dialog set else.
        m_orientationAtOpen = savedPrinterOrientation;
        LayOutOnPrinterPage();
        // Some of the pages named drawings that other pages now hold: the user sees them first.
        if (from > 1 || to < pagesBefore) {
            MessageOk(LoadStr(m_captionId),
                      FillText(LoadStr(sSheetChanged), {PrinterSheetWords()}),
                      Host::Icon::Information);
            return false;
        }
        to = PageCount();
    }
    std::vector<int> pages;
    for (int p = std::max(from, 1); drawSheet && p <= std::min(to, drawSheet->pageCount); ++p)
        pages.push_back(p);
    // A drawing that does not fit the sheet (at any scale of its kind, on the composer's) would
    // come out cut at its edges: the page that holds it is named, for the user to find it.
    const auto cut =
        std::find_if(pages.begin(), pages.end(), [](int p) { return !drawSheet->PageFits(p - 1); });
    if (cut != pages.end()) {
        const DrawPageSetup& s = drawPageSetup;
        MessageOk(LoadStr(m_captionId),
                  FillText(LoadStr(drawSheet->fitScales ? sSheetTooSmall : sScaleTooLarge),
                           {PrinterSheetWords(), std::to_string(s.marginLeft),
                            std::to_string(s.marginRight), std::to_string(s.marginTop),
                            std::to_string(s.marginBottom), std::to_string(*cut)}),
                  Host::Icon::Information);
        return false;
    }
    return PrintUnderMeter(LoadStr(m_captionId), ToCp1252(choice.trimmed()), PageCount(), {pages},
                           PrintSheetPages);
}

bool TDrawPreview::AskSaveName(int filterId, int nameId, const std::string& ext,
                               std::string& fileName, PFileDialog::Written writes) const {
    // The filter string holds "label|pattern".
    const std::string filter = LoadStr(filterId);
    const size_t bar = filter.find('|');
    PFileDialog dialog;
    dialog.save = true;
    dialog.title = LoadStr(m_captionId);
    dialog.filters = {
        {filter.substr(0, bar), bar == std::string::npos ? "*." + ext : filter.substr(bar + 1)}};
    dialog.defaultExt = ext;
    dialog.fileName = LoadStr(nameId);
    dialog.writes = std::move(writes);
    if (!RunFileDialog(dialog)) return false;
    fileName = dialog.fileName;
    return !fileName.empty();
}

bool TDrawPreview::AskDxfName(std::string& fileName, PFileDialog::Written writes) const {
    return AskSaveName(sDxfFilter, sDxfName, "dxf", fileName, std::move(writes));
}

bool TDrawPreview::Export(const std::string& folder, const std::string& base,
                          const std::string& file, int onlyPage) {
    bool done = false;
    // Written away from the user-interface thread, which keeps the meter painted.
    m_firstFile.clear();
    m_lastFile.clear();
    RunLongWork([&] { done = WriteDxfFiles(folder, base, file, onlyPage); });
    // The status bar names what was written: of numbered files the first and the last.
    if (done && !m_firstFile.empty())
        statusText = m_lastFile == m_firstFile
                         ? FillText(LoadStr(sDxfWritten), {Utf8ToCp1252(m_firstFile)})
                         : FillText(LoadStr(sDxfsWritten),
                                    {Utf8ToCp1252(m_firstFile),
                                     Utf8ToCp1252(std::filesystem::path(m_lastFile).filename().string())});
    return done;
}

bool TDrawPreview::WriteDxfFiles(const std::string& folder, const std::string& base,
                                 const std::string& file, int onlyPage) {
    if (!drawSheet || drawSheet->ItemCount() == 0) return false;
    // The bar goes from empty to full over the drawings written, not over the composition's
    // two steps, which fill it before the first file is begun.
    int drawings = 0;
    for (int i = 0; i < drawSheet->ItemCount(); ++i)
        drawings += onlyPage < 0 || drawSheet->Item(i).page == onlyPage;
    StepMeter(-drawings);
    // Each file's extents and initial view are those of the drawings of its page.
    cDxfWriter writer(folder, base, {0, 0, 0}, {0, 0, 0});
    auto pageExtents = [&writer](int page) {
        Vector3 lo{0, 0, 0}, hi{0, 0, 0};
        if (SheetPageDxfExtents(*drawSheet, page, lo, hi)) writer.SetExtents(lo, hi);
    };
    PCanvas scratch(1, 1); // frames are page marks: they go nowhere
    // A file that cannot be written is told by name; the pages after it are not tried.
    auto failed = [this, &writer](bool done) {
        if (!done) ShowWriteFailure(LoadStr(m_captionId), writer.FileName(), writer.Error());
        if (done && m_firstFile.empty()) m_firstFile = writer.FileName();
        if (done) m_lastFile = writer.FileName();
        return !done;
    };
    const auto pages = [&]() -> bool {
        if (onlyPage >= 0) {
            int kind = -1;
            for (int i = 0; i < drawSheet->ItemCount() && kind < 0; ++i)
                if (drawSheet->Item(i).page == onlyPage) kind = drawSheet->Item(i).kind;
            if (kind < 0 || kind == dk3dImage) return false;
            pageExtents(onlyPage);
            if (failed(writer.Open(file, kind))) return false;
            DrawPageItems(onlyPage, scratch, &writer, true);
            return !failed(writer.Close());
        }
        int page = 0;
        pageExtents(0);
        writer.CommitBehind(true);
        if (failed(writer.OpenPage(0, drawSheet->Item(0).kind))) return false;
        for (int i = 0; i < drawSheet->ItemCount(); ++i) {
            SheetItemRec& it = drawSheet->Item(i);
            if (it.page > page) {
                if (failed(writer.Close())) return false;
                ++page;
                pageExtents(page);
                if (failed(writer.OpenPage(page, it.kind))) return false;
            }
            DrawSheetItem(it, &scratch, &writer);
            StepMeter(1);
        }
        return !failed(writer.Close()) && !failed(writer.Finish());
    };
    // A drawing that fails (memory runs out) drops its file, which stays as it was, and is told
    // as a file that cannot be written is; the files closed before it are put in place.
    try {
        return pages();
    } catch (...) {
        writer.Abandon(DrawingFailureReason());
        failed(false);
        return false;
    }
}

namespace {

// The folder (with its slash) and the base name of the page files for the name chosen.
void PageFilesBase(const std::string& fileName, std::string& folder, std::string& base) {
    const std::string completed = CompletedName(fileName, "dxf");
    const std::filesystem::path path(completed.substr(0, completed.size() - 4));
    folder = path.parent_path().string();
    if (!folder.empty()) folder += '/';
    base = path.filename().string();
}

} // namespace

std::vector<std::string> TDrawPreview::PageFileNames(const std::string& fileName) const {
    std::string folder, base;
    PageFilesBase(fileName, folder, base);
    std::vector<std::string> names;
    for (int page = 0; drawSheet && page < drawSheet->pageCount; ++page)
        names.push_back(DxfPageFileName(folder, base, page));
    return names;
}

bool TDrawPreview::ExportAllPages(const std::string& fileName) {
    std::string folder, base;
    PageFilesBase(fileName, folder, base);
    return Export(folder, base, "", -1);
}

bool TDrawPreview::ExportPage(const std::string& fileName, int page) {
    return Export("", "", fileName, page - 1);
}

TtbDprw::TtbDprw(const SheetSelection& selection) : TDrawPreview(&tbDprw, sCaption) {
    auto* browse = new QGroupBox(Str(sBrowse));
    auto* browseLayout = new QHBoxLayout(browse);
    btnPrev = new QPushButton(Str(sPrev), browse);
    btnPrev->setToolTip(Str(sPrevHint));
    btnNext = new QPushButton(Str(sNext), browse);
    btnNext->setToolTip(Str(sNextHint));
    browseLayout->addWidget(btnPrev);
    browseLayout->addWidget(btnNext);
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    m_controls->insertWidget(0, browse);

    auto* print = new QGroupBox(Str(sPrint));
    auto* printLayout = new QVBoxLayout(print);
    BtnStampaTutte = new QPushButton(Str(sAll), print);
    BrnStampaSingola = new QPushButton(Str(sSingle), print);
    printLayout->addWidget(BtnStampaTutte);
    printLayout->addWidget(BrnStampaSingola);
    printLayout->addWidget(ChkDxf);
    connect(BtnStampaTutte, &QPushButton::clicked, this, [this] { BtnStampaTutteClick(); });
    connect(BrnStampaSingola, &QPushButton::clicked, this, [this] { BrnStampaSingolaClick(); });
    m_controls->addWidget(print);
    ProgressBar = new QProgressBar;
    m_controls->addWidget(ProgressBar);
    Pagina = new QLabel;
    m_controls->addWidget(Pagina);
    m_controls->addStretch(1);

    NewSheet();
    drawSheet->fitScales = true;
    ChkDxf->setChecked(outputMode == 3);
    ApplyMargins();
    // Composed away from the user-interface thread, which keeps the meter painted.
    RunLongWork([this, &selection] {
        ComposeSheet(*drawSheet, selection, startPoint.x, startPoint.y, [] { StepMeter(1); });
    });
    Relayout();
}

void TtbDprw::Relayout() {
    ApplyMargins();
    drawSheet->Layout(startPoint.x, startPoint.y);
    ShowPage();
    UpdatePageLabel();
}

void TtbDprw::UpdatePageLabel() {
    const int count = drawSheet ? drawSheet->pageCount : 0;
    Pagina->setText(Str(sPagePrefix) + QString::number(count ? pageNumber : 0) + "/" +
                    QString::number(count));
}

void TtbDprw::btnPrevClick() {
    if (pageNumber <= 1) return;
    --pageNumber;
    ShowPage();
    UpdatePageLabel();
}

void TtbDprw::btnNextClick() {
    if (!drawSheet || pageNumber >= drawSheet->pageCount) return;
    ++pageNumber;
    ShowPage();
    UpdatePageLabel();
}

void TtbDprw::BtnStampaTutteClick() {
    if (!drawSheet || drawSheet->ItemCount() == 0) {
        MessageOk(LoadStr(sCaption), LoadStr(sNothingToPrint), Host::Icon::Information);
        return;
    }
    if (outputMode == 2) {
        PrintPages(1, drawSheet->pageCount, BtnStampaTutte->text());
        return;
    }
    // The files written are the pages', named after the name chosen: those are asked about, and
    // not a file of the name itself, which is not written.
    std::string name;
    if (AskDxfName(name, [this](const std::string& chosen, int) { return PageFileNames(chosen); }))
        ExportAllPages(name);
}

void TtbDprw::BrnStampaSingolaClick() {
    // An empty sheet is told as "tutte" tells it, printed or exported.
    if (!drawSheet || drawSheet->ItemCount() == 0) {
        MessageOk(LoadStr(sCaption), LoadStr(sNothingToPrint), Host::Icon::Information);
        return;
    }
    if (outputMode == 2) {
        PrintPages(pageNumber, pageNumber, BrnStampaSingola->text());
        return;
    }
    std::string name;
    if (!AskDxfName(name)) return;
    ExportPage(name, pageNumber);
}

void TtbDprw::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int third = std::max(1, bar->maximum() / 3);
    if (event->key() == Qt::Key_PageUp) {
        if (bar->value() <= bar->minimum() && pageNumber > 1) {
            btnPrevClick();
            bar->setValue(bar->maximum());
        } else {
            bar->setValue(bar->value() - third);
        }
    } else if (event->key() == Qt::Key_PageDown) {
        if (bar->value() >= bar->maximum() && drawSheet && pageNumber < drawSheet->pageCount) {
            btnNextClick();
            bar->setValue(0);
        } else {
            bar->setValue(bar->value() + third);
        }
    }
    event->accept();
}

void TtbDprw::wheelEvent(QWheelEvent* event) {
    if (event->angleDelta().y() < 0)
        btnNextClick();
    else if (event->angleDelta().y() > 0)
        btnPrevClick();
    event->accept();
}
