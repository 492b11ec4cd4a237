#pragma once
// The window listing the messages of the last model check. It rebuilds its whole text from
// checkMessages at every refresh and can be sized no larger than its text.
#include "platform/Pform.h"

class QPlainTextEdit;

class TfrmCheck : public PForm {
public:
    TfrmCheck();

    QPlainTextEdit* MemoCheck;

protected:
    void OnRequest(int request) override;

private:
    void Reload();
    void ApplySizeLimits();

    int m_minWidth = 520;
    int m_minHeight = 102;
    int m_leftFrame = 8;
    int m_topFrame = 38;
    int m_charWidth = 5;
    int m_lineHeight = 13;
    int m_borderAllowance = 16;
};

// Brings the check window to the front with its text refreshed, or creates it.
void ShowCheckWindow();
