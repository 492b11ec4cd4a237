#pragma once
// The AutoCAD R14 text DXF writer that the drawings of a print sheet draw into in DXF mode: one
// file per sheet page, entities kept in memory until the close because the header values
// written before them ($HANDSEED, the view handle) depend on the last handle.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "drawings/Udrawopt.h"
#include "model/Ungmtry.h"
#include "model/Usafefile.h"

constexpr int kDxfLayerCount = 12;

// One layer of a drawing kind: its name (at most 23 characters, Windows-1252) and ACI colour.
struct DxfLayerRec {
    char name[24];
    int32_t aci;
};

// The twelve layers of every drawing kind; the drawings choose layers by index. The names that
// the string table holds are (re)loaded by every writer's constructor.
extern std::array<std::array<DxfLayerRec, kDxfLayerCount>, dkCount> dxfLayerTable;

// Loads the layer names of dxfLayerTable that the string table holds.
void LoadDxfLayerNames();

// Why the exception being handled stopped a drawing file, for the user (call it in a catch).
std::string DrawingFailureReason();

// Brush styles of SetBrushStyle (the hatch of a filled polygon).
enum DxfBrushStyle : int32_t {
    dbsSolid = 0,
    dbsClear,
    dbsHorizontal,
    dbsVertical,
    dbsFDiagonal,
    dbsBDiagonal,
    dbsCross,
    dbsDiagCross
};

// The file of a page that OpenPage writes: folder + base name + page + ".dxf".
std::string DxfPageFileName(const std::string& folder, const std::string& baseName, int32_t page);

class cDxfWriter {
public:
    // Nothing is opened yet; the extents feed $EXTMIN, $EXTMAX and the initial view of every
    // file this writer produces.
    cDxfWriter(const std::string& folder, const std::string& baseName, const Vector3& extMin,
               const Vector3& extMax);
    // A file still open is dropped, not finished: the file of its name stays as it was (the
    // writer goes unclosed when the drawing of a page failed). The files closed are waited for.
    ~cDxfWriter();
    cDxfWriter(const cDxfWriter&) = delete;
    cDxfWriter& operator=(const cDxfWriter&) = delete;

    // Opens folder + base name + page + ".dxf" for the drawing kind; false when the file cannot
    // be created (the entities are then collected and dropped at Close). Behind (see
    // CommitBehind), the file is created when it is committed, and a failure to create it is
    // told as one to commit it.
    bool OpenPage(int32_t page, int32_t kind);
    // Opens the name as given for the drawing kind; false when the file cannot be created.
    bool Open(const std::string& fileName, int32_t kind);
    // Writes the tables, the entities and the end of the file and closes it; the same writer can
    // then open the next file. The file replaces the one of that name only when it is complete.
    // False when no file was open or a write failed. Behind (see CommitBehind), the file is
    // written and made durable while the next one is drawn, and put in place once the file
    // before it is: what failed there is told by the next Close or by Finish, with that file's
    // name, and the files after it stay as they were.
    bool Close();
    // The drawing of the open file failed: the file is dropped (the one of its name stays as it
    // was) and the files committed behind are waited for. FileName() and Error() tell the first
    // file that failed: one committed behind, or else the open one, for the reason given.
    void Abandon(const std::string& reason);
    // Files of many pages: each is created, written, synced and renamed on a thread of its own
    // while the next pages are drawn, a few files at once, so that the waits for the disk
    // overlap the drawing and one another.
    void CommitBehind(bool behind) { m_commitBehind = behind; }
    // Waits for the files committed behind and syncs the folder of the files committed so;
    // false, with FileName() and Error() of the first file that could not be put in place.
    bool Finish();
    bool IsOpen() const { return m_open; }
    // The file of the last Open or OpenPage, and why it could not be written, in the system's
    // words (empty while nothing failed).
    const std::string& FileName() const { return m_fileName; }
    const std::string& Error() const { return m_error; }
    // The extents of the files opened from now on, for a page whose drawings lie elsewhere. A
    // file's header extents and first view take in whatever it holds beyond them as well.
    void SetExtents(const Vector3& extMin, const Vector3& extMax) {
        m_extMin = extMin;
        m_extMax = extMax;
    }

    // Entities. Points are world millimetres already shifted to the page; layer indexes are
    // 0..11 (others fall back on layer 0, except the negative ones of WritePolygon and
    // WriteRectangle, which leave that record out). The font name is not written.
    void WriteMText(const std::string& text, const std::string& fontName, IntPoint insertion,
                    double dirX, double dirY, double refWidth, int32_t attachment, int32_t height,
                    int32_t layer);
    void WriteLine(int32_t layer, IntPoint start, IntPoint end);
    void WritePolyline(const IntPoint* points, int32_t count, int32_t layer);
    // A closed boundary of count edges, the last from the last point back to the first.
    void WriteHatch(const IntPoint* points, int32_t count, int32_t layer);
    // The outline (count + 1 points, the first repeated) and, when filled and the brush is not
    // clear, the hatch of the count points.
    void WritePolygon(const IntPoint* points, int32_t count, bool filled, int32_t hatchLayer,
                      int32_t outlineLayer);
    void WriteRectangle(int32_t outlineLayer, int32_t hatchLayer, bool filled, IntPoint corner1,
                        IntPoint corner2);
    void WriteCircle(int32_t layer, IntPoint centre, double radius);

    // Drawing state: colours are platform colour values (0x00BBGGRR) turned into ACI numbers.
    void SetPenColor(uint32_t colour) { m_penColor = ColorToAci(colour); }
    void SetBrushColor(uint32_t colour) { m_brushColor = ColorToAci(colour); }
    void SetTextColor(uint32_t colour) { m_textColor = ColorToAci(colour); }
    void SetBrushStyle(int32_t style) { m_brushStyle = style; }
    // Drawing units per millimetre of paper (the sheet's scale denominator for drawings in world
    // millimetres), 100 until set: the hatch patterns are listed for 1:100 and scale with it, so
    // that their lines lie as far apart on paper at every scale.
    void SetPaperScale(double unitsPerMm) {
        if (std::isfinite(unitsPerMm) && unitsPerMm > 0) m_paperScale = unitsPerMm;
    }
    double PaperScale() const { return m_paperScale; }
    // Recorded only: every entity uses the CONTINUOUS line type of its layer and zero width.
    void SetPenWidth(int32_t width) { m_penWidth = width; }
    void SetPenStyle(int32_t style) { m_penStyle = style; }

    int32_t PenColor() const { return m_penColor; }
    int32_t BrushColor() const { return m_brushColor; }
    int32_t TextColor() const { return m_textColor; }
    int32_t BrushStyle() const { return m_brushStyle; }
    int32_t PenWidth() const { return m_penWidth; }
    int32_t PenStyle() const { return m_penStyle; }
    int32_t HandleCounter() const { return m_handle; }

    // The ACI number 1..255 nearest to a platform colour.
    static int32_t ColorToAci(uint32_t colour);

    // Number formats of the file, whatever the process locale: fixed (6 significant digits,
    // 6 decimals), fixed-8 (8 significant digits, 6 decimals) and general (shortest form of
    // up to 15 significant digits).
    static std::string FormatFixed6(double value);
    static std::string FormatFixed8(double value);
    static std::string FormatGeneral(double value);

private:
    bool OpenFile(const std::string& fileName, int32_t kind);
    // Waits for the files committed behind, the oldest first, until at most `left` are in
    // flight; false, with the name and error of the first that failed, when one did (and then
    // for all of them).
    bool WaitCommitted(size_t left);
    struct Committing;
    // The work of a commit thread: the file made, written, synced and, once the file before it
    // is in place, put in place. Whatever it throws is told as the file's failure.
    void CommitFile(Committing& c) noexcept;
    void LoadLayerTable(int32_t kind);
    void WriteHeaderStart();
    // The header and the objects and end of the file, the entities being all written.
    void ComposeTail();
    void WriteTablesAndBlocks();
    void WriteObjectsAndEof();
    void WriteLayerRecord(int i);
    // A point's coordinates as the file writes them, spelled once for every group that gives
    // them (a polygon's outline and its hatch's edges, twice).
    struct PointText {
        PointText() = default;
        explicit PointText(IntPoint point);
        std::array<char, 11> x{}, y{};
        uint8_t xSize = 0, ySize = 0;
    };
    // Spells the points of the polyline or hatch to write next, in m_pointTexts.
    void SpellPoints(const IntPoint* points, int32_t count);
    // A polyline of the points spelled, and of the first again when closed.
    void WriteVertices(const IntPoint* points, int32_t count, bool closed, int32_t layer);
    // The hatch of the points spelled, at least three.
    void WriteSpelledHatch(const IntPoint* points, int32_t count, int32_t layer);
    // The common head of an entity record: name, handle, layer and (when set) colour.
    void EntityHead(std::string_view name, int32_t layer, int32_t colour);
    // Widen the extents of the open file by a point, or by the box of a text of one or more
    // lines (split by \P).
    void Include(double x, double y);
    void IncludeText(IntPoint at, double dirX, double dirY, int32_t attachment, int32_t height,
                     const std::string& line);
    void Put(std::string_view code, std::string_view value);
    // The value written after so many blanks.
    void Put(std::string_view code, int32_t value, size_t blanks = 0);
    // A point's two integer groups.
    void PutPoint(std::string_view codeX, std::string_view codeY, const PointText& point);
    // Lines of groups as they stand, each with its CR LF end.
    void PutLines(std::string_view lines);

    Vector3 m_extMin, m_extMax;
    Vector3 m_fileMin, m_fileMax; // of the open file
    std::unique_ptr<cReplacingFile> m_out;
    std::string m_folderToSync; // a file committed behind, whose folder is not yet synced
    bool m_commitBehind = false;
    bool m_open = false; // a file is open, its entities being written
    std::string m_fileName, m_error;
    bool m_writeFailed = false;
    int32_t m_handle = 64;
    int32_t m_layerCount = kDxfLayerCount;
    int32_t m_brushColor = 0, m_penColor = 0, m_textColor = 0;
    int32_t m_penWidth = 0, m_penStyle = 0, m_brushStyle = 0;
    int32_t m_fontIndex = 0;
    double m_paperScale = 100;
    std::array<int32_t, kDxfLayerCount> m_layerColors{};
    std::string m_folder, m_baseName;
    std::array<std::string, kDxfLayerCount> m_layerNames;
    // An entity's groups from its class marker to its layer's name, by layer.
    std::array<std::string, kDxfLayerCount> m_layerGroups;
    std::vector<PointText> m_pointTexts;
    // The entities' lines: millions in a large export, copied in without a string's
    // bookkeeping for each.
    class cLineBlock {
    public:
        cLineBlock() = default;
        cLineBlock(cLineBlock&& other) noexcept { *this = std::move(other); }
        cLineBlock& operator=(cLineBlock&& other) noexcept {
            m_data = std::move(other.m_data);
            m_pos = std::exchange(other.m_pos, nullptr);
            m_end = std::exchange(other.m_end, nullptr);
            return *this;
        }
        // Room for n more bytes from the returned place; Advance says where they ended.
        char* Reserve(size_t n) {
            if (static_cast<size_t>(m_end - m_pos) < n) Grow(n);
            return m_pos;
        }
        void Advance(char* end) { m_pos = end; }
        std::string_view View() const {
            return {m_data.get(), static_cast<size_t>(m_pos - m_data.get())};
        }
        void Clear() { m_pos = m_data.get(); }

    private:
        void Grow(size_t n);
        struct Unmap {
            size_t size;
            void operator()(char* data) const;
        };
        std::unique_ptr<char[], Unmap> m_data;
        char* m_pos = nullptr;
        char* m_end = nullptr;
    };
    // The lines of a file, each with its CR LF end: the header, the entities and the objects
    // and end of the file.
    struct FileLines {
        std::string header;
        cLineBlock entities;
        std::string tail;
        void Clear();
        // Writes them in order; false when a write failed.
        bool WriteTo(std::FILE* file) const;
    };
    FileLines m_lines;
    // A file committed behind: its lines written, the file synced and put in place by a thread
    // of its own.
    struct Committing {
        std::unique_ptr<cReplacingFile> out;
        std::string name;
        FileLines lines;
        std::thread thread;
        bool committed = true;
        std::string error; // why it was not, when its writer did not say
        // Whether the file is in place, for the file after it, which waits for the answer; and
        // that answer of the file before it (none for the first of a run).
        std::promise<bool> placed;
        std::shared_future<bool> before;
    };
    // The answer of the last file committed behind, for the next one.
    std::shared_future<bool> m_lastPlaced;
    // Files committed at once: the waits for the disk overlap one another as well.
    static constexpr size_t kCommitsAtOnce = 8;
    // The files in flight, m_commitCount from m_oldestCommit on, round the ring.
    std::array<Committing, kCommitsAtOnce> m_commits;
    size_t m_oldestCommit = 0, m_commitCount = 0;
    // Entities' blocks their commit threads have written out.
    std::mutex m_writtenMutex;
    std::vector<cLineBlock> m_writtenBlocks;
};
