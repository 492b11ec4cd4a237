#pragma once
// A printer on paper, at the level of its jobs, in place of the program's printer while it
// lives: it prints each job it is sent and, when it makes copies itself, as many as it is asked
// for, one after another or page by page, as a print server's printer does; one that makes none
// prints each job once. The sheets it puts out, and the copies asked of each job, are recorded.
#include <cstddef>
#include <vector>

#include "platform/Pprinter.h"

class PaperPrinter : public PrintJobSink {
public:
    explicit PaperPrinter(bool makesCopies) : m_makesCopies(makesCopies) { SetPrintJobSink(this); }
    ~PaperPrinter() override { SetPrintJobSink(nullptr); }
    PaperPrinter(const PaperPrinter&) = delete;
    PaperPrinter& operator=(const PaperPrinter&) = delete;

    bool MakesCopies() const override { return m_makesCopies; }
    bool WritesAFile() const override { return false; }
    bool Print(const std::vector<int>& pages, int copies, bool collate,
               const PrintJobFunction&) override {
        jobCopies.push_back(copies);
        const int made = m_makesCopies ? copies : 1;
        if (collate) {
            for (int c = 0; c < made; ++c)
                sheets.insert(sheets.end(), pages.begin(), pages.end());
        } else {
            for (int page : pages)
                sheets.insert(sheets.end(), size_t(made), page);
        }
        return true;
    }

    std::vector<int> sheets;    // page numbers, as they come out
    std::vector<int> jobCopies; // of each job sent, the copies the printer was asked for

private:
    bool m_makesCopies;
};
