#pragma once
// Recording stand-ins for windows, for tests of the state hub and of model operations.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shell/Uform.h"
#include "shell/Uhost.h"

// Counts repaints; closing clears the global that holds it, as a real window does.
// The global may be of a base type of the window (a drawing held as FormHandle*).
template <class Base> class FakeFormT : public Base {
public:
    FakeFormT() = default;
    // The window is converted to Global* once and that same pointer is stored and compared later,
    // so a global of a base type matches this object. A null global only sets the tag.
    template <class Global> explicit FakeFormT(Global** global, int capabilities = 0) {
        this->tag = capabilities;
        if (!global) return;
        Global* self = this;
        *global = self;
        // The global is reset only if it still points here, so closing an older window leaves a
        // newer one that replaced it in place.
        m_clear = [global, self] {
            if (*global == self) *global = nullptr;
        };
    }
    // A bare nullptr cannot deduce Global in the template above, so it needs this overload.
    explicit FakeFormT(std::nullptr_t, int capabilities = 0) { this->tag = capabilities; }
    // A window destroyed without CloseForm still clears its global.
    ~FakeFormT() override { Clear(); }
    void InvalidateForm() override { ++invalidations; }
    void CloseForm() override {
        ++closes;
        Clear();
    }
    // For a non-negative tag this yields 0..31; for example, tag 37 gives 5.
    int request() const { return this->tag % 32; }
    int invalidations = 0;
    int closes = 0;

private:
    // m_clear is dropped after its first run, so a close followed by destruction clears the global
    // only once.
    void Clear() {
        if (m_clear) m_clear();
        m_clear = nullptr;
    }
    std::function<void()> m_clear;
};

class FakeGridForm : public FakeFormT<GridFormHandle> {
public:
    using FakeFormT::FakeFormT;
    // With the default badRow of -1, every row index of 0 or more passes.
    int CheckRow(int row) override { return row == badRow ? 1 : 0; }
    void RescaleToFont() override { ++rescales; }
    void FormDeactivate() override { calls.push_back("deactivate"); }
    void puSalvaClick() override { calls.push_back("export"); }
    int badRow = -1;
    int rescales = 0;
    std::vector<std::string> calls;
};

// A drawing window with a target and an edit mode, recording the operations asked of it.
template <class Base> class FakeDrawFormT : public FakeFormT<Base> {
public:
    using FakeFormT<Base>::FakeFormT;
    int GetDrawKind() const override { return drawKind; }
    int GetTargetKind() const override { return target; }
    int GetEditMode() const override { return mode; }
    void SetTargetKind(int kind) override {
        // Kinds outside 1..7 are stored as 0 (9 gives target 0), but the log keeps the kind as
        // asked. The mode is reset to 0 without a "mode" entry.
        target = kind >= 1 && kind <= 7 ? kind : 0;
        mode = 0;
        ops.push_back("kind " + std::to_string(kind));
    }
    void SetEditMode(int m) override {
        mode = m;
        ops.push_back("mode " + std::to_string(m));
    }
    void ResetPropertyPanels() override { ops.push_back("reset"); }
    void ShowPropertyPanel() override { ops.push_back("panel"); }
    void Redraw() override { ops.push_back("redraw"); }
    void FitDrawing() override { ops.push_back("fit"); }
    void FlipView() override { ops.push_back("flip"); }
    void ClearRaisePick() override { ops.push_back("raise pick"); }
    int drawKind = 0;
    int target = 0;
    int mode = 0;
    std::vector<std::string> ops;
};

using FakeDrawForm = FakeDrawFormT<DrawFormHandle>;

class FakeView3dForm : public FakeFormT<View3dFormHandle> {
public:
    using FakeFormT::FakeFormT;
    void ResetView() override { ++resets; }
    int resets = 0;
};

class FakePlanForm : public FakeDrawFormT<PlanFormHandle> {
public:
    using FakeDrawFormT::FakeDrawFormT;
    void FlashCurrentNod() override { flashes.push_back("nod"); }
    void FlashCurrentPan() override { flashes.push_back("pan"); }
    void FlashCurrentApn() override { flashes.push_back("apn"); }
    void FlashCurrentSol() override { flashes.push_back("sol"); }
    void FlashCurrentTir() override { flashes.push_back("tir"); }
    void FlashCurrentPar() override { flashes.push_back("par"); }
    std::vector<std::string> flashes;
};

using FakeForm = FakeFormT<FormHandle>;

// A host whose answers are scripted and whose calls are recorded.
class ScriptedHost : public Host {
public:
    // SetHost returns the host it replaces, which the destructor puts back.
    ScriptedHost() { m_previous = SetHost(this); }
    ~ScriptedHost() override { SetHost(m_previous); }
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        questions.push_back(caption + "|" + text);
        return answer;
    }
    void ShowMessage(const std::string& caption, const std::string& text, Icon) override {
        messages.push_back(caption + "|" + text);
    }
    void ShowMeter(const std::string& caption) override { meter.push_back(caption); }
    void StepMeter(int n) override { steps.push_back(n); }
    void RefreshPanelProperties() override { ++panelRefreshes; }
    bool PanelPropertiesOpen() override { return panelPropertiesOpen; }
    char DecimalSeparator() override { return decimalSeparator; }

    bool answer = true;
    char decimalSeparator = '.';
    std::vector<std::string> questions, messages, meter;
    std::vector<int> steps;
    int panelRefreshes = 0;
    bool panelPropertiesOpen = false;

private:
    Host* m_previous;
};
