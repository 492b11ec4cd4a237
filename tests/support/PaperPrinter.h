#pragma once
// A printer on paper, at the level of its jobs, in place of the program's printer while it
// lives: it prints each job it is sent and, when it makes copies itself, as many as it is asked
// for, one after another or page by page, as a print server's printer does; one that makes none
// prints each job once. The sheets it puts out, and the copies asked of each job, are recorded.
// One that paints has each job painted on it, as the program paints a print, and puts out the
// pages painted, the job's first ones: a job the program gives up part way, or never begins,
// puts out what it painted.
#include <QPaintEngine>
#include <QPrinter>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Pprinter.h"

class PaperPrinter : public PrintJobSink {
public:
    enum class Paints { No, Yes };
    explicit PaperPrinter(bool makesCopies, Paints paints = Paints::No)
        : m_makesCopies(makesCopies), m_paints(paints == Paints::Yes) {
        SetPrintJobSink(this);
    }
    ~PaperPrinter() override { SetPrintJobSink(nullptr); }
    PaperPrinter(const PaperPrinter&) = delete;
    PaperPrinter& operator=(const PaperPrinter&) = delete;

    bool MakesCopies() const override { return m_makesCopies; }
    bool WritesAFile() const override { return false; }
    bool Print(const std::vector<int>& pages, int copies, bool collate,
               const PrintJobFunction& printJob) override {
        jobCopies.push_back(copies);
        std::vector<int> out = pages;
        if (m_paints) {
            m_paper.Reset();
            if (!printJob(m_paper, pages)) return false;
            out.resize(std::min(out.size(), size_t(m_paper.Pages())));
        }
        const int made = m_makesCopies ? copies : 1;
        if (collate) {
            for (int c = 0; c < made; ++c)
                sheets.insert(sheets.end(), out.begin(), out.end());
        } else {
            for (int page : out)
                sheets.insert(sheets.end(), size_t(made), page);
        }
        return true;
    }

    std::vector<int> sheets;    // page numbers, as they come out
    std::vector<int> jobCopies; // of each job sent, the copies the printer was asked for

private:
    // Paints nothing: a page is counted when it is begun, the first with the job.
    class PageCount : public QPaintEngine {
    public:
        PageCount() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override {
            ++pages;
            return true;
        }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        Type type() const override { return User; }
        int pages = 0;
    };
    class Paper : public QPrinter {
    public:
        QPaintEngine* paintEngine() const override { return &m_engine; }
        bool newPage() override {
            ++m_engine.pages;
            return true;
        }
        int Pages() const { return m_engine.pages; }
        void Reset() { m_engine.pages = 0; }

    private:
        mutable PageCount m_engine;
    };

    bool m_makesCopies;
    bool m_paints;
    Paper m_paper;
};
