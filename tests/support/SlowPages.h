#pragma once
// Every page of a print made to take a while, as a slow printer's would: a print lasts long
// enough on any build for the event loop to take many turns between its pages, which the program
// gives it as time goes by. Each page steps the meter, which first asks the host whether it
// repaints at every step: the pause is taken there, at every page, before the program gathers
// the steps into the meter's repaints.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell/FormMeter.h"
#include "shell/Uhost.h"

class SlowPages {
public:
    explicit SlowPages(std::chrono::milliseconds eachPage) : m_host(eachPage) {
        m_previous = SetHost(&m_host);
        // The program's own host, slowed: the meter and its stop are the program's.
        EXPECT_NE(dynamic_cast<TProgramHost*>(m_previous), nullptr);
    }
    ~SlowPages() { SetHost(m_previous); }
    SlowPages(const SlowPages&) = delete;
    SlowPages& operator=(const SlowPages&) = delete;

private:
    class SlowHost : public TProgramHost {
    public:
        explicit SlowHost(std::chrono::milliseconds eachPage) : m_eachPage(eachPage) {}
        bool MeterRepaints() const override {
            std::this_thread::sleep_for(m_eachPage);
            return TProgramHost::MeterRepaints();
        }

    private:
        std::chrono::milliseconds m_eachPage;
    };
    SlowHost m_host;
    Host* m_previous = nullptr;
};
