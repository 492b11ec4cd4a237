#pragma once
// "Relazione Tecnica": the report laid out on the pages of its page printer, leafed through,
// zoomed and printed by range.
#include <QWidget>

#include "model/Ubinio.h"
#include "model/Uoptions.h"
#include "platform/Pform.h"
#include "platform/Ppageprinter.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QButtonGroup;

// The page on screen: the current page of the printer at the preview's scale.
class PPageView : public QWidget {
public:
    PPageView(const PPagePrinter& printer, QWidget* parent);
    int page = 0;        // 0-based
    double scale = 0.5;  // screen pixels per page pixel
    void Resize();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PPagePrinter& m_printer;
};

class TtbTprw : public PForm {
public:
    enum Zoom { z150, z125, z100, z75, z50, zWidth, zHeight, zPage };
    enum PrintRange { prCurrent, prEven, prOdd, prAll };

    TtbTprw();

    PPagePrinter PgPrn;
    // The page setup the pages were laid out with.
    binio::Image<ReportPageSetup> laidOutSetup{};
    QLabel* LbPage;
    QComboBox* CmbZoom;
    QToolButton *BtnLeft, *BtnRigth, *BtnPrn;
    QButtonGroup* RGPrn;
    QScrollArea* Scroll;
    PPageView* View;

    int CurrentPage() const { return View->page + 1; }
    void GoToPage(int page); // 1-based
    void ShowPageIndicator();
    // The size the window opens at: the frame's height and a page's width, as far as they go.
    void OpenAtUsableSize();
    void CmbZoomChange();
    void PgPrnResize();
    void BtnLeftClick();
    void BtnRigthClick();
    // The pages the chosen range prints, as (from, to) print jobs on paper; the printer's
    // settings then choose among them, order and repeat them (PrintChosenPages).
    std::vector<std::pair<int, int>> PrintJobs() const;
    void BtnPrnClick();
    // Scrolling and paging of the keys and of the mouse wheel (steps per page: 3 and 9).
    void ScrollStep(bool down, int stepsPerPage);

protected:
    void OnRequest(int request) override;
    void OnClose() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void ReportPrinterPageChosen();
    // The printer's orientation when the preview opened, given back when it closes: the preview
    // holds the printer on the report's meanwhile.
    bool m_printerPortraitAtOpen = true;
};

// The page-printer run of the report into the preview, created when it does not exist, from
// its first page.
void RunReportPreview();
// The report written again into an open preview, which keeps its page and zoom.
void LayOutReport(TtbTprw& preview);
// Stampa > Stampante has set the printer: the orientation chosen becomes the report's and the
// drawings', and an open preview lays the report out on the printer's sheet.
void ReportPrinterPageChosen();
// The report's sheet: the printer's paper in the report's orientation, as Qt lays it out (a
// custom paper may come out the other way round than its orientation says).
PrinterMetrics ReportSheetMetrics();
// The report's page setup was edited: an open preview lays the report out again as it now says,
// once the event loop has its turn.
void FollowReportPageSetup();
