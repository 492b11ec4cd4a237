#pragma once
// The three check-map windows of the current level: the resisting domains, the seismic demand
// of every wall segment and the verification demand of every wall segment. A left click on a
// segment of a demand map shows its demand and capacity until the button is released.
#include <string>

#include "drawings/F2dform.h"

class QAction;
class QMenu;

class TfrmDisMap : public Tfrm2d {
public:
    // The hover label with the demand of the clicked segment.
    const QLabel* Query() const { return LbQuery; }

protected:
    template <class Global>
    TfrmDisMap(Global** global, DrawKind kind, std::string (*caption)())
        : Tfrm2d(global, GuideTopic::Drawings), m_caption(caption) {
        Create(kind);
    }

    void UpdateCaption() override;
    void EditAt(int kind, int phase) override;
    void PickAt(int) override {}
    void SelectAt(IntPoint) override {}
    // The label text of element check e and whether it tells a failure; empty for none.
    virtual std::string QueryText(int level, int e, bool& alarm) const;

private:
    void Create(DrawKind kind);
    void ShowQuery(const std::string& text, bool alarm);

    // The caption, which follows the level, the pushover case and the check.
    std::string (*m_caption)();
};

class TfrmDisDom : public TfrmDisMap {
public:
    TfrmDisDom();

protected:
    void EditAt(int, int) override {}
    void OnRequest(int request) override;
};

class TfrmDisImpS : public TfrmDisMap {
public:
    TfrmDisImpS();

    void pmInviluppoClick();
    void pmSingolClick();

    QMenu* PopupMenu1 = nullptr;
    QAction *pmInviluppo = nullptr, *pmSingol = nullptr;

protected:
    std::string QueryText(int level, int e, bool& alarm) const override;
    void OnRequest(int request) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ToggleEnvelope();
    void TickEnvelope();
    QPoint m_rightPress;
};

class TfrmDisImpV : public TfrmDisMap {
public:
    TfrmDisImpV();

protected:
    std::string QueryText(int level, int e, bool& alarm) const override;
    void OnRequest(int request) override;
};

// Lets the main window's view commands open the three map windows.
void RegisterMapWindows();
