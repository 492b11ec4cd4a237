#pragma once
// The DXF background of the plan: the LINE entities of a text DXF file, placed on the plan in
// millimetres so that the plan drawing can show them and the editor can snap to their ends.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/Ungmtry.h"

// Settings of the DXF background window; they belong to the running program, not the project.
struct DxfBackgroundSettings {
    uint8_t unitMode = 1;  // 1 unit from the list, 0 length of a DXF unit typed in metres
    int32_t colour = 5;    // colour index 0..15 of the background lines
    int32_t unitIndex = 3; // "mm", "cm", "dm", "m", "10 m", "100 m", "km"
    int32_t quadrant = 0;  // 0 centred, 1 X+ Y+, 2 X+ Y-, 3 X- Y-, 4 X- Y+, other: as read
    int32_t offsetX = 0, offsetY = 0; // shift of the placed drawing, mm
    double scale = 1000.0;            // plan millimetres per DXF unit
};

extern DxfBackgroundSettings dxfBackgroundSettings;

// One background line: its ends on the plan (mm) and as read (DXF units).
struct cDxfLine {
    IntPoint planStart, planEnd;
    Vector3 start, end;
};

class cDxfReader {
public:
    cDxfReader();
    ~cDxfReader();
    cDxfReader(const cDxfReader&) = delete;
    cDxfReader& operator=(const cDxfReader&) = delete;

    // Reads the LINE entities between ENTITIES and ENDSEC; true when at least one was read. The
    // file is read as groups, a code line followed by a value line, so a value is never taken
    // for a code or an entity name. A file that could not be opened or read gives false with
    // the reason in *reason, in the words the project's opener uses (empty when it was read and
    // holds no line); so does one whose reading failed part way (the disk, the memory), with no
    // line kept.
    bool Load(const std::string& fileName, std::string* reason = nullptr);
    // Places every line and the box on the plan from dxfBackgroundSettings.
    void PlaceOnPlan();
    // Moves p onto the nearest placed line end within 60 mm; false when there is none.
    bool SnapToEndpoint(IntPoint& p) const;

    int32_t LineCount() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    const cDxfLine& Line(int32_t i) const { return m_lines[static_cast<size_t>(i)]; }
    const Vector3& BoxMin() const { return m_boxMin; }
    const Vector3& BoxMax() const { return m_boxMax; }
    IntPoint PlanBoxMin() const { return m_planMin; }
    IntPoint PlanBoxMax() const { return m_planMax; }

    // Coordinates beyond this size (DXF units) are refused as unreadable.
    static constexpr double kMaxCoordinate = 1e9;

private:
    // One group of the file: its code (-1 when the code line is not a number) and its value.
    struct Group {
        int code = -1;
        std::string_view value;
    };

    void SetLineCount(int32_t n);
    // Reads the groups of one LINE up to the next group code 0, which it leaves in g; false
    // when the file ends first. A line with a coordinate that is not a finite number in range
    // is passed over.
    bool ReadLineEntity(std::FILE* file, Group& g);
    // The next group: a code line and the value line after it; false at the end of the file.
    bool ReadGroup(std::FILE* file, Group& g);
    // The next text line into the buffer, without its line end and outer blanks, cut to the
    // buffer's size; false at the end of the file.
    bool ReadTextLine(std::FILE* file, char* buffer, size_t size);

    Vector3 m_boxMin{}, m_boxMax{};
    IntPoint m_planMin{}, m_planMax{};
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    std::vector<cDxfLine> m_lines;
    char m_code[256] = {};
    char m_token[256] = {};
};

// The background of the plan, or null when none is loaded.
extern cDxfReader* dxfBackground;
