#pragma once
// The common ground of the settings windows (seismic site, spectral factors, code context,
// analysis options): child windows of the frame that reload all their controls in one go, commit
// an edit when it is left or Enter is pressed in it, and commit their edits when another window
// becomes the active one.
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Pform.h"
#include "shell/Uguide.h"
#include "shell/Unflux.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

class TtbSettingsForm : public PForm {
public:
    ~TtbSettingsForm() override;

    // Reloads every control from the data.
    virtual void ShowValues() = 0;

    static QString Str(int id);
    // A text written for the Symbol font ("b1" for beta one), shown with the Greek letters.
    static QString SymbolStr(int id);

protected:
    explicit TtbSettingsForm(FormHandle** global);

    // A refresh request reloads the window.
    void OnRequest(int request) override;

    virtual void FormActivate() {}
    virtual void FormDeactivate() {}

    // An edit whose exit handler runs when the focus leaves it for another control of the
    // program, or when Enter is pressed in it.
    QLineEdit* NewEdit(std::function<void()> exit);
    // A read-only edit coloured as a button face.
    QLineEdit* NewDisplay();
    QComboBox* NewList(const std::vector<int>& itemIds);
    // The ids first, first + 1, ... of count list items.
    static std::vector<int> IdRange(int first, int count);

    // A group box whose controls stand in rows of a grid.
    static QGroupBox* NewBox(int titleId);
    static QGridLayout* GridOf(QGroupBox* box);
    // Appends a row to a box: a label (a text, or a control such as a check box), its field
    // and up to two more widgets.
    static void AddRow(QGroupBox* box, QWidget* label, QWidget* field, QWidget* extra = nullptr,
                       QWidget* extra2 = nullptr);
    static void AddRow(QGroupBox* box, int labelId, QWidget* field, QWidget* extra = nullptr,
                       QWidget* extra2 = nullptr);
    // Appends a row holding one widget across every column of the box.
    static void AddWideRow(QGroupBox* box, QWidget* widget);

    // Texts of the core ('.' decimals, Windows-1252) in and out of an edit. Filling an edit
    // clears its modified mark; an exit commits only what the user changed since, so that a
    // value shown rounded is never stored back rounded.
    static void SetText(QLineEdit* edit, const std::string& text);
    // A text that holds no decimal number (a list of levels, "0 .. 3"), shown as it is.
    static void SetPlainText(QLineEdit* edit, const std::string& text);
    // A core text as shown: the locale's decimal separator in the numbers, and only there.
    static QString Shown(const std::string& text);
    static std::string Text(QLineEdit* edit);
    static bool Modified(QLineEdit* edit);
    // Colours a field as a button face (disabled look) or as a normal window field.
    static void SetButtonFace(QWidget* field, bool buttonFace);

    // The control that receives the focus when the running exit handler was set off by the
    // focus leaving its edit; null for Enter and for commits of the window itself.
    QWidget* FocusTarget() const { return m_focusTarget; }

    // A reload asked for by a commit: at once, or at the end of the running batch of commits,
    // so that a reload never wipes an edit that is still to be committed.
    void RequestReload();
    class CommitBatch {
    public:
        explicit CommitBatch(TtbSettingsForm& form);
        ~CommitBatch();
        CommitBatch(const CommitBatch&) = delete;
        CommitBatch& operator=(const CommitBatch&) = delete;

    private:
        TtbSettingsForm& m_form;
        // The notes of the values committed together are told together.
        TypedValueRound m_round;
    };

    // Sizes the window to what its layout shows.
    void FitToContents();
    // The section of the guide that explains the window, opened by F1.
    void SetGuideTopic(GuideTopic topic);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunExit(QObject* edit, QWidget* focusTarget);

    std::map<QObject*, std::function<void()>> m_exits;
    QWidget* m_focusTarget = nullptr;
    int m_batchDepth = 0;
    bool m_reloadPending = false;
};
