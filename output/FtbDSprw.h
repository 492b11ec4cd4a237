#pragma once
// "Prewiew disegno": the drawing of the active drawing window, or the 3D view's image, on one
// printer page at a chosen scale and place; printed, exported as one DXF file or, for the 3D
// image, saved as JPEG.
#include "output/FtbPreviewDis.h"

class QToolButton;

class TtbDSprw : public TDrawPreview {
public:
    // kind 9 takes image as the 3D view's print image, standing on the sheet for one of
    // imageSize (its own size when empty).
    TtbDSprw(int kind, int param1, int param2, const QImage& image = {}, QSize imageSize = {});

    int kind, param1, param2;
    int scale = 0;

    QComboBox* cbScala;
    QPushButton* BrnStampaSingola;
    QToolButton *BtnUpLf, *BtnUp, *BtnUpRg, *BtnLf, *BtnCenter, *BtnRg, *BtnDnLf, *BtnDn, *BtnDnRg;

    void cbScalaChange();
    void BrnStampaSingolaClick();
    // dx, dy in steps of 5 mm; the drawing is then placed by hand.
    void Move(int dx, int dy);
    void Align(int alignment);
    SheetItemRec* Item() const;

protected:
    void Relayout() override;
};

// The main window's print command: the preview of the active drawing or 3D window.
void ShowSingleDrawingPreview(FormHandle* owner);
