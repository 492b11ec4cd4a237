#pragma once
// The 3D view window and the solid model it draws: every wall layer, foundation strip, beam,
// lintel, floor slab, node joint and lean-concrete pad of the building as one object of flat
// faces, with integer millimetre vertices, a unit normal and a colour per face. Plain C++: the
// window compiles the objects into OpenGL display lists.
#include <array>
#include <functional>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/Ungmtry.h"
#include "shell/Uform.h"

struct PanRec;
struct AprRec;

// A vertex in model space, millimetres, z up.
struct IntPoint3 {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const IntPoint3&) const = default;
};

using Rgb3 = std::array<uint8_t, 3>;

// The OpenGL primitive kinds the faces use (their GL enumeration values).
enum GlPrimitive : int32_t {
    kGlTriangles = 4,
    kGlQuads = 7,
    kGlQuadStrip = 8,
    kGlPolygon = 9,
};

// One face: a primitive over vertices of its object, given by index in drawing order.
class cFaccia3d {
public:
    int32_t VertexCount() const { return static_cast<int32_t>(refs.size()); }

    int32_t kind = 0;
    Vector3 normal{0, 0, 0};
    std::vector<int32_t> refs;
    Rgb3 colour{0, 0, 0};
};

// The object classes: solids are drawn first, floor slabs transparent and last.
enum ObjectClass : int32_t { ocSolid = 1, ocFloor = 2 };

// One solid.
class cOggetto3d {
public:
    int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
    int32_t FaceCount() const { return static_cast<int32_t>(faces.size()); }
    bool Empty() const { return vertices.empty(); }

    // Eight vertices and six quads over the plan quadrilateral p0..p3 (p0-p1 and p3-p2 running
    // from start to end), from zBottom up to zTopStart at the start and zTopEnd at the end.
    void AddBox(IntPoint p0, IntPoint p1, IntPoint p2, IntPoint p3, int32_t zTopEnd,
                int32_t zTopStart, int32_t zBottom, Rgb3 colour);
    // The builders fill an empty object from a panel, floor or node of the given level.
    void BuildFoundation(const PanRec& pan, int level);
    void BuildBeam(const PanRec& pan);
    // side: 0 the layer on the c0-c1 side, 1 the core, 2 the layer on the c3-c2 side.
    void BuildWall(const PanRec& pan, int level, int side);
    // The lintel over the opening at position j (ascending abscissa) of a built wall.
    void BuildLintel(const AprRec& type, const cOggetto3d& wall, int j);
    void BuildFloor(int floor, int level);
    void BuildNodeJoint(int node, int level);
    bool BuildLeanPad(int node, int level);

    int32_t level = 0;
    int32_t objectClass = 0;
    std::vector<IntPoint3> vertices;
    std::vector<cFaccia3d> faces;

private:
    cFaccia3d& AddFace(int32_t kind, std::initializer_list<int32_t> refs, Rgb3 colour);
    // The normal of a face's first three vertices.
    Vector3 NormalOf(const cFaccia3d& f) const;
    // Closes a ring of m top vertices (0..m-1) and m bottom vertices (m..2m-1).
    void AddPrismFaces(int m, Vector3 topNormal, Vector3 bottomNormal, Rgb3 colour);
};

// The whole building as solids. One exists at a time, in model3d.
class cModello3d {
public:
    // Sized from the model's counts, every object empty.
    cModello3d();
    virtual ~cModello3d() = default;

    // Fills the objects from the model tables; called once. levelDone hears of each level built
    // (0-based), for a meter.
    void Build(const std::function<void(int level)>& levelDone = {});
    // Centre, plan extents and the diagonal of the bounding box (mm), which it returns. A model
    // without panels has a 10 m box around the origin, so that the view can still be placed.
    double ComputeExtents();
    // The largest distance of a vertex from the centre (mm): the sphere the view turns the
    // solids in. Foundation flanges and eaves reach beyond the box of the extents. Half the
    // diagonal without vertices.
    double ViewRadius() const;

    int32_t Capacity() const { return m_capacity; }
    int32_t ObjectCount() const { return static_cast<int32_t>(objects.size()); }

    std::vector<cOggetto3d> objects;
    double size = 0;
    std::array<double, 3> centre{0, 0, 0};
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t zmin = 0, zmax = 0;

private:
    cOggetto3d& NextObject(int level);

    int32_t m_capacity = 0;
    size_t m_used = 0;
};

// Colour tables of the solids.
extern const std::array<Rgb3, 3> floorJoistColors;      // by joist type; [0] lean concrete too
extern const std::array<Rgb3, 5> lintelMaterialColors3d; // by lintel material
extern const std::array<Rgb3, 9> beamMaterialColors;     // by beam material

// Each channel less 20, not below 0.
Rgb3 Darken(Rgb3 c);
// The normalised (c - b) x (a - b); (0, 0, 1) when it has no length.
Vector3 FaceNormal(const IntPoint3& a, const IntPoint3& b, const IntPoint3& c);
IntPoint3 TruncVector3(const Vector3& v);
// The lintel-top line over an opening: nine points from springing point to springing point,
// straight at height m.z for rise 0, else a circular arc with its crown r above m.z.
void BuildLintelOutline(IntPoint3* out, IntPoint3 m, Vector2 dir, int32_t w, int32_t r);
// Bottom of the storey (top of the one below; 0 for the foundation level) and its top, mm.
int32_t LevelBase(int level);
int32_t LevelTop(int level);

// The animation of a deformed shape. A shape holds per storey k = 1..levels-1 (entry k - 1)
// the displacements x, y (cm) and the rotation (rad) about the centre (xG, yG) in cm.
using StoreyShape = std::span<const std::array<double, 3>>;

// The amplitude that makes the largest displayed displacement a fifth of the level's elevation
// and the largest displayed drift a third of the storey height, over the model's plan corners.
double AnimationAmplitude(StoreyShape shape, const cModello3d& m, double xG, double yG);
// The plan offset (mm) of a vertex under the shape scaled by a: interpolated between the levels
// whose elevations enclose z, extrapolated above the top, none at or below 0.
Vector2 DeformOffset(StoreyShape shape, double a, const IntPoint3& v, double xG, double yG);
// The frame's amplitude: a cosine swing from +A to -A for the modes (mode 1), a ramp from 0 to
// A for the pushover deformation (mode 2), over frames 0..8.
double FrameAmplitude(int animationMode, double a, int frame);
// The animation's next frame and step: a ping-pong over 0..8.
void AdvanceAnimFrame(int& frame, int& step);

// The eye distance (mm, negative: the eye looks down the negative z axis) at which a sphere of
// the given radius round the view's centre is seen whole, with a small margin, through the
// view's 25-degree vertical field at the given width over height.
double FittingDistance(double radius, double aspect);
// The eye distance after a fly-mode drag of dy pixels, distance x (1 + 0.01 dy): the factor is
// kept within 0.5 .. 2, so that the eye never passes through the model's centre, and the eye
// stays at least 1 mm away.
double FlyDistance(double distance, double dy);

// What an animation shows: the storey displacements, the centre they turn about (cm) and the
// window's caption.
struct AnimationShape {
    std::vector<std::array<double, 3>> storeys;
    double xG = 0, yG = 0;
    std::string caption;
};
// The shape of animation mode 1 (the current vibration mode) or 2 (the current pushover case's
// limit-state deformation); false when the analysis results it needs are missing.
bool CurrentAnimationShape(int animationMode, AnimationShape& out);

extern FormHandle* d3Mdl;
extern cModello3d* model3d;

// Options of the 3D view for the run, not saved with the project (percent): face colours scaled
// by the ambient light, floor faces drawn with this opacity, the density of the fog.
extern int16_t ambientLightPct, floorOpacityPct, fogDensityPct;

// Deletes the solid model when it exists and clears the pointer.
void DeleteModel3d();
