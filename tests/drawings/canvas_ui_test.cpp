// The drawings' Qt canvas: a text height is the height of the character cell, accents and
// descenders included, as the drawing options give it in tenths of a millimetre on paper.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>

#include "platform/Pcanvas.h"
#include "tests/support/QtTestApp.h"

namespace {

TEST(QtCanvas, TextHeightIsTheCharacterCellHeight) {
    TestApp();
    // "Romans" is a plotter font the machine does not have: its stand-in is sized the same.
    for (const char* face : {"Arial", "Romans"})
        for (int height : {12, 40, 150}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            QImage image(6 * height, 2 * height, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                PCanvas canvas(&image);
                canvas.SetFont(face, height, 0, false);
                const QFontMetricsF metrics(canvas.Font());
                EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, std::max(1.0, 0.02 * height));
                canvas.SetTextColour(clBlack);
                canvas.Text({0, 0}, "\xC8gj|");
            }
            // The ink of an accented capital and of the descenders stays inside the cell and
            // fills most of it.
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            EXPECT_GE(top, 0);
            EXPECT_LE(bottom, height);
            EXPECT_GT(bottom - top + 1, 0.8 * height);
        }
}

} // namespace
