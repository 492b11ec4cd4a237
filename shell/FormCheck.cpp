/*
 * Lists checkMessages read-only in a fixed-pitch text view that fills the MDI child. The
 * constructor measures the font, the sub-window frame and the scroll bar into members. Reload
 * rebuilds the text and the caption with the message count, and ApplySizeLimits turns the longest
 * line and the line count into the frame's maximum size. An rqRefresh request calls Reload, and
 * ShowCheckWindow posts one to a window already open.
 */
#include "shell/FormCheck.h"

#include <QFontDatabase>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/Uncheck.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"

namespace {

constexpr int kCaption = 9200;
constexpr int kMessages = 9201;
constexpr int kMessage = 10198;

} // namespace

TfrmCheck::TfrmCheck() : PForm(PFormStyle::MdiChild, &frmCheck), MemoCheck(new QPlainTextEdit) {
    tag = 0;
    SetCloseOnlyFrame();
    SetGuideTopic(this, GuideTopic::Analysis);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MemoCheck);
    MemoCheck->setReadOnly(true);
    MemoCheck->setFocusPolicy(Qt::NoFocus);
    MemoCheck->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoCheck->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text area takes the Button colour as its Base colour, so it has the colour of a panel
    // rather than of a field to type in.
    MemoCheck->setBackgroundRole(QPalette::Button);
    QPalette palette = MemoCheck->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    MemoCheck->setPalette(palette);
    // A fixed-pitch font, so that the longest line in characters gives the width of the text.
    MemoCheck->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFontMetrics metrics(MemoCheck->font());
    // With a fixed pitch, the advance of 'M' is the advance of every character.
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    m_lineHeight = metrics.lineSpacing();
    QStyle* style = Frame()->style();
    int frameWidth = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, Frame());
    // Outside a sub-window, the default frame sizes of the members stay.
    if (Frame() != this) {
        m_leftFrame = 2 * frameWidth;
        m_topFrame = 2 * frameWidth + style->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    // The vertical scroll bar is always on, so its full width is counted, together with the
    // editor's frame and document margin on both sides.
    m_borderAllowance = style->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * MemoCheck->frameWidth() +
                        2 * static_cast<int>(MemoCheck->document()->documentMargin());
    setWindowTitle(FromCp1252(LoadStr(kCaption)));
    Reload();
    // Starts at 640×260, or at the minimum if that is larger; ApplySizeLimits may then shrink it
    // to what the text needs.
    Frame()->resize(std::max(m_minWidth, 640), std::max(m_minHeight, 260));
    ApplySizeLimits();
}

void TfrmCheck::OnRequest(int request) {
    if (request == rqRefresh) Reload();
}

void TfrmCheck::Reload() {
    std::string caption = LoadStr(kCaption);
    MemoCheck->hide();
    MemoCheck->clear();
    if (checkMessages) {
        QStringList lines;
        for (const std::string& line : *checkMessages) lines << FromCp1252(line);
        MemoCheck->setPlainText(lines.join(QLatin1Char('\n')));
        const size_t n = checkMessages->size();
        // For example, 3 messages give "<caption> [3<kMessages text>]", and exactly 1 uses
        // kMessage. An empty list gives a count of 0 with the plural text. Without checkMessages
        // the caption is the plain title.
        caption += " [" + std::to_string(n) + LoadStr(n == 1 ? kMessage : kMessages) + "]";
    }
    setWindowTitle(FromCp1252(caption));
    MemoCheck->show();
    ApplySizeLimits();
}

void TfrmCheck::ApplySizeLimits() {
    int longest = 0;
    int lines = 0;
    if (checkMessages) {
        lines = static_cast<int>(checkMessages->size());
        for (const std::string& line : *checkMessages)
            longest = std::max(longest, static_cast<int>(line.size()));
    }
    // Never larger than the text needs, never smaller than the minimum, which wins.
    int maxWidth = std::max(m_minWidth, m_leftFrame + m_borderAllowance + m_charWidth * longest + 5);
    int maxHeight = std::max(m_minHeight, m_topFrame + m_borderAllowance + m_lineHeight * (lines + 1));
    QWidget* frame = Frame();
    // When the text needs less than the minimum, both limits equal the minimum.
    frame->setMinimumSize(m_minWidth, m_minHeight);
    frame->setMaximumSize(maxWidth, maxHeight);
}

void ShowCheckWindow() {
    // An open window is refreshed and raised rather than built a second time.
    if (frmCheck) {
        PostFormRequest(frmCheck, rqRefresh);
        BringToFront(frmCheck);
        return;
    }
    (new TfrmCheck)->ShowForm();
}
