// Longest-edge bisection and coplanar Delaunay flips on a closed triangle
// mesh. Both only ever touch the two triangles beside one edge, so the mesh
// stays closed; both keep every point on the original surface.
#include "mesh_refine.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }

// Angle at corner `o` of the triangle o, a, b.
double angleAt(Vec3 o, Vec3 a, Vec3 b) {
    Vec3 u = sub(a, o), v = sub(b, o);
    return std::atan2(length(cross(u, v)), dot(u, v));
}

using Edge = std::pair<int, int>;

// Where each directed edge lives: triangle index and the slot of its start.
std::map<Edge, std::pair<int, int>> edgeTable(const Mesh& mesh) {
    std::map<Edge, std::pair<int, int>> table;
    for (int t = 0; t < static_cast<int>(mesh.triangles.size()); ++t) {
        for (int k = 0; k < 3; ++k) {
            table[{mesh.triangles[t][k], mesh.triangles[t][(k + 1) % 3]}] = {t, k};
        }
    }
    return table;
}

// The triangle as (a, b, c) with the edge a->b first.
std::array<int, 3> startingAt(const std::array<int, 3>& tri, int slot) {
    return {tri[slot], tri[(slot + 1) % 3], tri[(slot + 2) % 3]};
}

bool flipPass(Mesh& mesh) {
    bool flipped = false;
    std::map<Edge, std::pair<int, int>> table = edgeTable(mesh);
    for (auto& [edge, where] : table) {
        if (edge.first > edge.second) continue;  // each shared edge once
        auto other = table.find({edge.second, edge.first});
        if (other == table.end()) continue;
        const int t = where.first, u = other->second.first;
        std::array<int, 3> tri = startingAt(mesh.triangles[t], where.second);
        std::array<int, 3> opp = startingAt(mesh.triangles[u], other->second.second);
        // Skip edges whose triangles changed earlier in this pass.
        if (tri[0] != edge.first || tri[1] != edge.second || opp[0] != edge.second || opp[1] != edge.first) {
            continue;
        }
        const int a = tri[0], b = tri[1], c = tri[2], d = opp[2];
        const Vec3 &pa = mesh.vertices[a], &pb = mesh.vertices[b], &pc = mesh.vertices[c], &pd = mesh.vertices[d];
        Vec3 n1 = cross(sub(pb, pa), sub(pc, pa)), n2 = cross(sub(pa, pb), sub(pd, pb));
        double l1 = length(n1), l2 = length(n2);
        if (l1 == 0.0 || l2 == 0.0 || dot(n1, n2) < l1 * l2 * (1.0 - 1e-9)) continue;  // not coplanar
        Vec3 n{n1.x / l1, n1.y / l1, n1.z / l1};
        // The new triangles (a, d, c) and (d, b, c) must both face the same way.
        if (dot(cross(sub(pd, pa), sub(pc, pa)), n) <= 1e-12) continue;
        if (dot(cross(sub(pb, pd), sub(pc, pd)), n) <= 1e-12) continue;
        if (angleAt(pc, pa, pb) + angleAt(pd, pb, pa) <= M_PI + 1e-9) continue;  // already Delaunay
        mesh.triangles[t] = {a, d, c};
        mesh.triangles[u] = {d, b, c};
        flipped = true;
    }
    return flipped;
}

// Splits the longest edge if it exceeds `maxEdge`; false when none does.
bool splitLongest(Mesh& mesh, double maxEdge) {
    int bestT = -1, bestK = 0;
    double bestLength = maxEdge;
    for (int t = 0; t < static_cast<int>(mesh.triangles.size()); ++t) {
        for (int k = 0; k < 3; ++k) {
            int a = mesh.triangles[t][k], b = mesh.triangles[t][(k + 1) % 3];
            if (a > b) continue;
            double len = length(sub(mesh.vertices[b], mesh.vertices[a]));
            if (len > bestLength + 1e-12) {
                bestLength = len;
                bestT = t;
                bestK = k;
            }
        }
    }
    if (bestT < 0) return false;
    std::array<int, 3> tri = startingAt(mesh.triangles[bestT], bestK);
    const int a = tri[0], b = tri[1], c = tri[2];
    int u = -1, slot = 0;
    for (int i = 0; i < static_cast<int>(mesh.triangles.size()) && u < 0; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (mesh.triangles[i][k] == b && mesh.triangles[i][(k + 1) % 3] == a) {
                u = i;
                slot = k;
            }
        }
    }
    const int d = startingAt(mesh.triangles[u], slot)[2];
    const Vec3 &pa = mesh.vertices[a], &pb = mesh.vertices[b];
    const int m = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({(pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5, (pa.z + pb.z) * 0.5});
    mesh.triangles[bestT] = {a, m, c};
    mesh.triangles.push_back({m, b, c});
    mesh.triangles[u] = {b, m, d};
    mesh.triangles.push_back({m, a, d});
    return true;
}

}  // namespace

void refineMesh(Mesh& mesh, double maxEdge) {
    for (int round = 0; round < 50; ++round) {
        while (flipPass(mesh)) {
        }
        if (!splitLongest(mesh, maxEdge)) break;
        while (splitLongest(mesh, maxEdge)) {
        }
    }
}

void orientForTexture(Mesh& mesh) {
    for (std::array<int, 3>& tri : mesh.triangles) {
        int widest = 0;
        double widestAngle = -1.0;
        for (int k = 0; k < 3; ++k) {
            double angle = angleAt(mesh.vertices[tri[k]], mesh.vertices[tri[(k + 1) % 3]],
                                   mesh.vertices[tri[(k + 2) % 3]]);
            if (angle > widestAngle + 1e-9) {
                widestAngle = angle;
                widest = k;
            }
        }
        // Corner `widest` moves to the second place.
        tri = startingAt(tri, (widest + 2) % 3);
    }
}
