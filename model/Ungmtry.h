#pragma once
// Plane geometry and picking: rounding, sloped planes, vectors, integer points and lines,
// intersections, angles, polygon area and centroid, containment and ear-clipping triangulation.
// Coordinates are integer millimetres; products of coordinates are formed in 64 bits or wider.
#include <cstdint>
#include <span>
#include <vector>

// Millimetres in model space or pixels on a device.
struct IntPoint {
    int32_t x, y;
};

struct Vector2 {
    double x, y;
};

struct Vector3 {
    double x, y, z;
};

// A segment with its length and unit direction ((1, 0) for a zero length).
struct IntLine {
    IntPoint start, end;
    double length, dx, dy;
};

// The plane z = z0 + sx*x + sy*y of a level or a floor (lengths in mm).
struct SlopePlane {
    double z0, sx, sy;
};

// Toward zero, saturated at the 32-bit range; NaN gives 0.
int32_t TruncToInt32(double x);
// A sum or product of stored integers taken in 64 bits, held at the 32-bit range.
constexpr int32_t SaturateToInt32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}
// The nearest integer, exact halves toward zero.
int32_t RoundToInt(double x);

int32_t EvalLinearAt(const SlopePlane& plane, IntPoint p);
// Points in square cells, to find those in a box without visiting all of them: the loops over
// every node for every panel made model edits grow with the square of the model.
class PointCells {
public:
    explicit PointCells(std::span<const IntPoint> points);
    // The indices, ascending, of every point that may lie in [x0, x1] x [y0, y1] (a few more
    // when the box cuts cells); all of them for a box that spans most cells.
    void Within(double x0, double y0, double x1, double y1, std::vector<int32_t>& out) const;

private:
    int64_t m_x0 = 0, m_y0 = 0, m_size = 1;
    int64_t m_columns = 0, m_rows = 0;
    std::vector<int32_t> m_start; // per cell, row by row, its first entry in m_points
    std::vector<int32_t> m_points;
    size_t m_count = 0;
};

// Sine times cosine of each slope angle: sx / (sx^2 + 1), sy / (sy^2 + 1).
Vector2 SlopeSinCos(const SlopePlane& plane);
double SlopeCosFactor(const SlopePlane& plane);
Vector3 SlopePlaneNormal(const SlopePlane& plane);

void ClearVector2(Vector2& v);
void ClearVector3(Vector3& v);
Vector3 SetVector3(double x, double y, double z);
double Vector2Length(const Vector2& v);
double Vector3Length(const Vector3& v);
void DivideVector2(Vector2& v, double s);
Vector3 DivideVector3(const Vector3& v, double s);
Vector3 NegateVector3(const Vector3& v);
Vector3 CrossVector3(const Vector3& a, const Vector3& b);
// The same operations under the names the DXF code uses.
inline void ResetVector2(Vector2& v) { ClearVector2(v); }
inline void ResetVector3(Vector3& v) { ClearVector3(v); }
inline Vector3 AssignVector3(double x, double y, double z) { return SetVector3(x, y, z); }
inline void ClearIntPoint(IntPoint& p) { p = IntPoint{0, 0}; }

// The point in the frame whose x axis is the direction (c, s).
IntPoint RotateIntPoint(IntPoint p, double s, double c);
// In place: rotation by the angle whose sine and cosine are (s, c).
void RotateIntPoints(IntPoint points[], int n, double s, double c);
// In place: point + offset, truncated.
void TranslateIntPoints(IntPoint points[], int n, Vector2 offset);
// y of the line p1-p2 at x (truncated); for a vertical line the mean of the two y.
int32_t InterpolateYAtX(IntPoint p1, IntPoint p2, int32_t x);
// Length of a->b and its unit direction; (1, 0) for a zero length.
double SegmentUnitDirection(IntPoint a, IntPoint b, Vector2& dir);
IntLine MakeIntLine(IntPoint a, IntPoint b);
void UpdateIntLine(IntLine& line);
// (b - a) x (d - c).
double Cross2(IntPoint a, IntPoint b, IntPoint c, IntPoint d);
// Half of (b - a) x (p - b): positive when p lies to the left of a->b.
double CrossTurn(IntPoint a, IntPoint b, IntPoint p);

// Intersection of the lines Pi + t*di; the midpoint of P1 and P2 when nearly parallel.
IntPoint IntersectLines(IntPoint p1, Vector2 d1, IntPoint p2, Vector2 d2);
IntPoint IntersectIntLines(const IntLine& l1, const IntLine& l2);
// At a clear angle both points become the crossing of the line through p1 along d1 and the line
// through p2 along d2; otherwise each moves to the foot of the perpendicular from r on its line.
void IntersectOrProjectLines(IntPoint& p1, IntPoint& p2, Vector2 d2, Vector2 d1, IntPoint r);
// Crossing of segments a-b and c-d, rounded half away from zero; false when they do not meet.
bool IntersectSegments(IntPoint a, IntPoint b, IntPoint c, IntPoint d, IntPoint& out);

// Direction of (dx, dy) in tenths of a degree, 0..3599; 0 for the zero vector.
int16_t AngleTenthsOfDegree(double dy, double dx);

// Signed area (positive counter-clockwise) and centroid ((0, 0) for a zero area).
double PolygonAreaCentroid(const IntPoint points[], int n, IntPoint& centroid);
// 1.0 when p lies inside or on the counter-clockwise triangle a, b, c, else 0.0.
double PointInTriangle(IntPoint p, IntPoint a, IntPoint b, IntPoint c);
// Containment through the triangulation; a clockwise polygon contains nothing.
bool PointInPolygon(const IntPoint points[], int n, bool boxTest, int32_t x, int32_t y);
// True when the directions node0->node1 and node1->node2 are nearly parallel (|cos| > 0.98).
bool NodsNearlyCollinear(const int16_t nods[3]);

// (b - a) x (c - b) of points[a], points[b], points[c]; exact in sign.
double TessCross(const IntPoint points[], int a, int b, int c);
// Ear clipping of a counter-clockwise polygon of at most 256 vertices. Vertex i is
// points[map[i]] (points[i] without a map) and the triangles hold those indices. Returns the
// number of indices written, 3 per triangle, at most 255 and never more than the room given.
int32_t TriangulatePolygon(int n, const int32_t* map, const IntPoint points[],
                           std::span<int32_t> triangles);

// Picks. Results are 1-based through the out arguments; a scan that finds nothing leaves the
// count plus one there. Levels are 0-based; the plain picks work on the current level.
// The nearest node within twice the plan's coordinate resolution in x and in y.
bool PickNod(int32_t x, int32_t y, int& k);
// As PickNod; when nothing is near and (x, y) is (rx, ry), a node to be created: count plus one.
bool PickNodOrNew(int32_t x, int32_t y, int32_t rx, int32_t ry, int& k);
// Whether PickNod at (x, y) would find a node made at `at` after the table's last: within the
// pick's reach and nearer than every node there is.
bool PickFindsNodAt(int32_t x, int32_t y, IntPoint at);
// The first panel of the current level through node k (1-based) that does not end at it.
bool FindPanThroughNod(int k, int& pan);
// The first floor of the current level whose outline contains the point; 1-based into k.
bool PickSol(int32_t x, int32_t y, int& k);
// The first panel of the current level containing the point; 1-based into k.
bool PickPan(int32_t x, int32_t y, int& k);
bool PickPanAtLiv(int level, int32_t x, int32_t y, int& k);
// The first braced macro-panel of the current level listing panel k (0-based); 1-based result.
bool FindMcpOfPan(int k, int& mcp);
// The opening of panel k (1-based) of the current level under a plan point, and the point's
// abscissa from the panel's axis reference point.
bool PickAprInPanPlan(int k, int32_t x, int32_t y, int& apr, int& a);
bool PickAprInPanPlanAtLiv(int k, int level, int32_t x, int32_t y, int& apr);
// The opening of panel k of the current level whose elevation outline holds the point.
bool PickAprInPanElevation(int k, int32_t x, int32_t y, int& apr);
// The first tie of the current level on the point.
bool PickTir(int32_t x, int32_t y, int& k);
// The first tie end near the point: the tie, the panel at that end (1-based) and the end, 0 or 1.
bool PickTirEnd(int32_t x, int32_t y, int& tie, int& pan, int& end);
// The first overturning section of wall (0-based) within 10 cm of abscissa x (cm).
bool FindRibNearAbscissa(int32_t x, int wall, int& k);
// The stretch of panel k (1-based) of the level under the point, when the wall model is built:
// its 1-based position among the stretches of the panel's wall at that level.
bool PickSegment(int level, int k, int32_t x, int32_t y, int& trt);
// Joists of floor i (0-based) of the current level: the outline point where they start, their
// number, and the normal offset of the first one. No outline, no joists.
int32_t JoistLayout(int i, int& start, int& count);
