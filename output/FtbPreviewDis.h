#pragma once
// The drawing previews: the pages of the sheet drawn at the printer's resolution, shown zoomed,
// printed on the program's printer or exported as DXF files. "Preview disegni" shows the sheets
// the drawing print composer made, page by page.
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "drawings/Unsheet.h"
#include "platform/Pdialogs.h"
#include "platform/Pform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The 3D view's print image for the sheets.
class PSheetImage : public cSheetImage {
public:
    // printSize is the size the image stands for on the sheet, its own when empty: an image
    // drawn finer than that keeps its size on paper and prints with all of its pixels.
    explicit PSheetImage(QImage image, QSize printSize = {})
        : m_image(std::move(image)), m_size(printSize.isEmpty() ? m_image.size() : printSize) {}
    int Width() const override { return m_size.width(); }
    int Height() const override { return m_size.height(); }
    void StretchDraw(cCanvas& canvas, IntPoint topLeft, int w, int h) const override;
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
    QSize m_size;
};

class TDrawPreview : public PForm {
public:
    ~TDrawPreview() override;

    // 2 print, 3 DXF (JPEG for the 3D image).
    int outputMode = 2;
    IntPoint startPoint{0, 0};
    int pageNumber = 1;

    QComboBox *cbZoom, *cbFoglio;
    QCheckBox* ChkDxf;

    void cbZoomChange();
    void cbFoglioChange();
    void ChkDxfClick() { outputMode = ChkDxfChecked() ? 3 : 2; }

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // The drawn page, 1-based; empty outside the pages.
    QImage PageImage(int page) const;
    // The page as shown, zoomed.
    double ZoomFactor() const { return m_zoom; }
    // The size of the page on the screen and of the area that shows it.
    QSize ShownPageSize() const;
    QSize PageAreaSize() const;
    // Prints pages from..to (1-based), the choice of the button named, on the program's
    // printer as its settings say, under the meter with its stop (PrintUnderMeter); false when
    // no page is left to print, the print is stopped, or the printer does not start or the file
    // is not written, which is told with the reason. A sheet set on the printer since the pages
    // were laid out becomes the drawings': they are laid out on it again and print whole, or,
    // when some of them were asked, print nothing, which is told.
    bool PrintPages(int from, int to, const QString& choice = {});
    // Every page into folder + base + page + ".dxf", the base being the name chosen without
    // its ".dxf" (a dot of the user's own kept); false when the sheet is empty or a file
    // cannot be written, which is told (no later page is tried).
    bool ExportAllPages(const std::string& fileName);
    // The files ExportAllPages writes for the name chosen, one a page.
    std::vector<std::string> PageFileNames(const std::string& fileName) const;
    // The given page (1-based) into the named file, as ExportAllPages.
    bool ExportPage(const std::string& fileName, int page);
    // Asks for the DXF file name; false when cancelled. writes: the files the export writes for
    // the name, when they are not that one file (RunFileDialog asks about those that exist).
    bool AskDxfName(std::string& fileName, PFileDialog::Written writes = {}) const;
    // A save dialog with the filter and proposed name of the strings, titled as the window;
    // false when cancelled.
    bool AskSaveName(int filterId, int nameId, const std::string& ext, std::string& fileName,
                     PFileDialog::Written writes = {}) const;

protected:
    TDrawPreview(FormHandle** global, int captionId);

    // The printer takes the saved orientation; a new sheet replaces the previous one.
    void NewSheet();
    void ApplyMargins();
    // Draws every item on the image of its page.
    void RenderPages();
    void ShowPage();
    virtual void Relayout() = 0;
    // The sheet laid out again on the printer's page in the drawings' orientation.
    void LayOutOnPrinterPage();
    void OnClose() override;
    // The fitting zooms follow the size of the area that shows the page.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool ChkDxfChecked() const;

    QVBoxLayout* m_controls;
    QScrollArea* m_scroll;
    QLabel* m_view;
    std::unique_ptr<PSheetImage> m_image;

private:
    void ApplyZoom();
    bool Export(const std::string& folder, const std::string& base, const std::string& file,
                int onlyPage);
    // Export's files, written on the thread that calls it.
    bool WriteDxfFiles(const std::string& folder, const std::string& base, const std::string& file,
                       int onlyPage);

    std::vector<QImage> m_pages;
    // The printer's page the sheet is laid out on, read when the sheet takes it: the work
    // prints on the printer while the window may be resized.
    SheetPageMetrics m_page{};
    // A fitting zoom waits for the work that draws the sheet.
    bool m_zoomWaiting = false;
    cDrawSheet* m_sheet = nullptr;
    int m_captionId;
    double m_zoom = 1;
    int m_orientationAtOpen = 0;
    // The first and the last file the export wrote.
    std::string m_firstFile, m_lastFile;
};

class TtbDprw : public TDrawPreview {
public:
    // Composes the sheet from the composer's choices and draws its pages.
    explicit TtbDprw(const SheetSelection& selection);

    QPushButton *btnPrev, *btnNext, *BtnStampaTutte, *BrnStampaSingola;
    QLabel* Pagina;
    QProgressBar* ProgressBar;

    void btnPrevClick();
    void btnNextClick();
    void BtnStampaTutteClick();
    void BrnStampaSingolaClick();

protected:
    void Relayout() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdatePageLabel();
};

// Set for the composition of a DXF export: the sheet is laid out without drawing pages.
extern uint8_t dxfExportRequested;
