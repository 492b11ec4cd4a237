#pragma once
// Recording stand-ins for windows, for tests of the state hub and of model operations.
#include <string>
#include <vector>

#include "shell/Uform.h"
#include "shell/Uhost.h"

// Counts repaints; closing clears the global that holds it, as a real window does.
template <class Base> class FakeFormT : public Base {
public:
    explicit FakeFormT(Base** global = nullptr, int capabilities = 0) : m_global(global) {
        this->tag = capabilities;
        if (m_global) *m_global = this;
    }
    ~FakeFormT() override {
        if (m_global && *m_global == this) *m_global = nullptr;
    }
    void InvalidateForm() override { ++invalidations; }
    void CloseForm() override {
        ++closes;
        if (m_global && *m_global == this) *m_global = nullptr;
    }
    int request() const { return this->tag % 32; }
    int invalidations = 0;
    int closes = 0;

private:
    Base** m_global;
};

class FakeGridForm : public FakeFormT<GridFormHandle> {
public:
    using FakeFormT::FakeFormT;
    int CheckRow(int row) override { return row == badRow ? 1 : 0; }
    void RescaleToFont() override { ++rescales; }
    int badRow = -1;
    int rescales = 0;
};

class FakePlanForm : public FakeFormT<PlanFormHandle> {
public:
    using FakeFormT::FakeFormT;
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

    bool answer = true;
    std::vector<std::string> questions, messages, meter;
    std::vector<int> steps;
    int panelRefreshes = 0;
    bool panelPropertiesOpen = false;

private:
    Host* m_previous;
};
