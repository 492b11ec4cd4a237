/*
 * Shows one drawing, or the 3D view's image, alone on a printer page, and lets the user print it,
 * export it or save it. ShowSingleDrawingPreview collects the drawing's kind and its two
 * parameters from the active window and builds the TtbDSprw. The constructor sets the scale from
 * drawScaleIndex and makes the one sheet item. The scale box, the nine place buttons and Relayout
 * then change that item's scale and place. The chosen scale index and alignment are kept per kind
 * in drawScaleIndex and singleDrawingAlignment, so the next preview of the same kind opens with
 * them.
 */
#include "output/FtbDSprw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "drawings/U2dparete.h"
#include "drawings/Udrawings.h"
#include "output/Uoutput.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "view3d/F3dmdl.h"
#include "view3d/Ujpeg.h"

namespace {

enum : int {
    sJpegFilter = 23751,
    sJpegName = 23752,
    sCaption = 57823,
    sPrint = 57841,
    sJpg = 57845,
    sScale = 57846,
    sHintUpLf = 57847,
    sJpegWritten = 62000
};

QString Str(int id) {
    return FromCp1252(LoadStr(id));
}

} // namespace

// kind is clamped into 0..dkCount-1 because it indexes the per-kind arrays drawScaleIndex and
// singleDrawingAlignment.
TtbDSprw::TtbDSprw(int k, int p1, int p2, const QImage& image, QSize imageSize)
    : TDrawPreview(&tbDSprw, sCaption), kind(std::clamp(k, 0, dkCount - 1)), param1(p1),
      param2(p2) {
    BrnStampaSingola = new QPushButton(Str(sPrint));
    connect(BrnStampaSingola, &QPushButton::clicked, this, [this] { BrnStampaSingolaClick(); });
    m_controls->insertWidget(0, BrnStampaSingola);

    auto* pad = new QWidget;
    auto* grid = new QGridLayout(pad);
    QToolButton** buttons[9] = {&BtnUpLf, &BtnUp,   &BtnUpRg, &BtnLf,  &BtnCenter,
                                &BtnRg,   &BtnDnLf, &BtnDn,   &BtnDnRg};
    // The glyphs, the tooltips (sHintUpLf + i) and the action rows all follow the button order,
    // row by row from the top left.
    static constexpr const char* glyphs[9] = {"\u2196", "\u2191", "\u2197", "\u2190", "\u25cb",
                                              "\u2192", "\u2199", "\u2193", "\u2198"};
    // Corners and centre align, the middle of each side moves by 5 mm.
    static constexpr int action[9][3] = {{6, 0, 0}, {0, 0, -1}, {8, 0, 0}, {0, -1, 0}, {5, 0, 0},
                                         {0, 1, 0}, {7, 0, 0},  {0, 0, 1}, {9, 0, 0}};
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton(pad);
        b->setText(QString::fromUtf8(glyphs[i]));
        b->setToolTip(Str(sHintUpLf + i));
        grid->addWidget(b, i / 3, i % 3);
        *buttons[i] = b;
        // A nonzero first entry is an alignment code given to Align; zero means a Move by dx and
        // dy steps.
        const int a = action[i][0], dx = action[i][1], dy = action[i][2];
        connect(b, &QToolButton::clicked, this, [this, a, dx, dy] {
            if (a)
                Align(a);
            else
                Move(dx, dy);
        });
    }
    m_controls->insertWidget(1, pad);

    auto* box = new QGroupBox(Str(sScale));
    cbScala = new QComboBox(box);
    // Nine entries, matching the index range 0..8 that is clamped below: percentages for the 3D
    // image, scales 1/d for a drawing.
    for (int i = 0; i < 9; ++i)
        cbScala->addItem(kind == dk3dImage
                             ? QString::number(drawImagePercents[static_cast<size_t>(i)]) + "%"
                             : "1/" +
                                   QString::number(drawScaleDenominators[static_cast<size_t>(i)]));
    (new QVBoxLayout(box))->addWidget(cbScala);
    connect(cbScala, &QComboBox::activated, this, [this] { cbScalaChange(); });
    m_controls->addWidget(box);
    if (kind == dk3dImage) ChkDxf->setText(Str(sJpg));
    m_controls->addWidget(ChkDxf);
    m_controls->addStretch(1);

    if (kind == dk3dImage) {
        // m_image owns the image for the life of the preview; sheetImage only points at it.
        m_image = std::make_unique<PSheetImage>(image, imageSize);
        sheetImage = m_image.get();
    }
    NewSheet();
    outputMode = 2;
    const int index = std::clamp(drawScaleIndex[static_cast<size_t>(kind)], 0, 8);
    cbScala->setCurrentIndex(index);
    // A spectra drawing takes its denominator times 20; for example, d = 50 gives a scale of 1000.
    scale = kind == dk3dImage
                ? drawImagePercents[static_cast<size_t>(index)]
                : drawScaleDenominators[static_cast<size_t>(index)] * (kind == dkSpectra ? 20 : 1);
    SetSheetItemTemplate(sheetItemTemplate, kind, 1, 2, scale, param2, param1, 0, startPoint.x,
                         startPoint.y);
    ApplyMargins();
    // The single item is laid out from the start point, and Relayout then moves it to the
    // alignment stored for its kind.
    drawSheet->AddItem(sheetItemTemplate);
    drawSheet->Layout(startPoint.x, startPoint.y);
    Relayout();
}

// Null when the sheet is missing or holds no item; every caller checks for it.
SheetItemRec* TtbDSprw::Item() const {
    return drawSheet && drawSheet->ItemCount() > 0 ? &drawSheet->Item(0) : nullptr;
}

void TtbDSprw::Relayout() {
    ApplyMargins();
    // Alignment 0 means the item was placed by hand, and it is left where it stands.
    if (SheetItemRec* it = Item())
        AlignSheetItem(*drawSheet, *it, singleDrawingAlignment[static_cast<size_t>(kind)]);
    ShowPage();
}

void TtbDSprw::cbScalaChange() {
    const int index = std::clamp(cbScala->currentIndex(), 0, 8);
    scale = kind == dk3dImage
                ? drawImagePercents[static_cast<size_t>(index)]
                : drawScaleDenominators[static_cast<size_t>(index)] * (kind == dkSpectra ? 20 : 1);
    // Stored per kind, so a later preview of the same kind opens at this scale.
    drawScaleIndex[static_cast<size_t>(kind)] = index;
    SheetItemRec* it = Item();
    if (!it) return;
    drawSheet->SetItemPlacement(1, it->drawMode, scale, it->x, it->y);
    // The layout puts the item back at the start; by hand it keeps its place.
    const IntPoint kept{it->x, it->y};
    drawSheet->Layout(startPoint.x, startPoint.y);
    // Only an item placed by hand gets its old place back; an aligned item is moved again by
    // Relayout.
    if (singleDrawingAlignment[static_cast<size_t>(kind)] == 0) {
        it->x = kept.x;
        it->y = kept.y;
    }
    Relayout();
}

void TtbDSprw::Move(int dx, int dy) {
    SheetItemRec* it = Item();
    if (!it) return;
    // 0.19685… is 5 mm in inches, so one step is the pixel count of 5 mm, truncated; at 600 dpi,
    // 600 × 0.19685 = 118.1 gives 118 pixels.
    it->x += dx * static_cast<int>(std::trunc(drawSheet->dpiX * 0.19685039370078738));
    it->y += dy * static_cast<int>(std::trunc(drawSheet->dpiY * 0.19685039370078738));
    // Moving by hand drops the alignment, so Relayout does not pull the item back.
    singleDrawingAlignment[static_cast<size_t>(kind)] = 0;
    Relayout();
}

void TtbDSprw::Align(int alignment) {
    singleDrawingAlignment[static_cast<size_t>(kind)] = alignment;
    Relayout();
}

void TtbDSprw::BrnStampaSingolaClick() {
    // Mode 2, the mode the constructor sets, prints the first page only.
    if (outputMode == 2) {
        PrintPages(1, 1, BrnStampaSingola->text());
        return;
    }
    if (kind != dk3dImage) {
        std::string name;
        if (AskDxfName(name) && Item()) ExportPage(name, 1);
        return;
    }
    std::string name;
    // Nothing is written when the name is not chosen or there is no image.
    if (!AskSaveName(sJpegFilter, sJpegName, "jpg", name) || !m_image) return;
    const QImage& image = m_image->Image();
    std::string reason;
    bool saved = false;
    // Encoded away from the user-interface thread under the meter.
    RunLongWorkUnderMeter(LoadStr(sCaption), [&] {
        StepMeter(-2);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        StepMeter(1);
        // bytesPerLine is passed as the row stride, because rows of the converted image may be
        // padded past width × 3 bytes; the JPEG quality is 90.
        saved = SaveJpegFile(name, rgb.width(), rgb.height(), rgb.constBits(),
                             static_cast<int>(rgb.bytesPerLine()), 90, &reason);
        StepMeter(1);
    });
    // The status bar names what was written, in place of what the last export said.
    if (saved)
        statusText = FillText(LoadStr(sJpegWritten), {Utf8ToCp1252(name)});
    else
        ShowWriteFailure(LoadStr(sCaption), name, reason);
}

void ShowSingleDrawingPreview(FormHandle* owner) {
    int kind = -1, p1 = 0, p2 = 0;
    QImage image;
    QSize imageSize;
    // The 3D view paints its print bitmap first, so the image copied next is current.
    if (auto* view = dynamic_cast<Td3Mdl*>(owner)) {
        view->PaintToBitmap();
        kind = dk3dImage;
        image = view->printBitmap;
        imageSize = view->printSize;
    } else if (auto* d = dynamic_cast<DrawFormHandle*>(owner)) {
        kind = d->GetDrawKind();
        switch (kind) {
        case dkPlan:
            p1 = currentLiv;
            break;
        case dkDomain:
        case dkDemandSeismic:
            p1 = currentLiv, p2 = currentPshCase;
            break;
        case dkDemandCheck:
            p1 = currentLiv, p2 = currentCheck;
            break;
        case dkPanel:
            p1 = currentLiv, p2 = currentPan;
            break;
        case dkWall:
            p1 = parDrawing ? parDrawing->sectionAbscissa : 0;
            p2 = currentPar;
            break;
        case dkPushover:
        case dkSpectra:
            p2 = currentPshCase;
            break;
        default:
            break;
        }
    }
    // A preview is opened only for a recognised window, and never while another is already open.
    if (kind < 0 || tbDSprw) return;
    auto* w = new TtbDSprw(kind, p1, p2, image, imageSize);
    w->setWindowModality(Qt::ApplicationModal);
    w->ShowForm();
}
