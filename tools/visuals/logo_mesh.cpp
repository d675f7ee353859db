// Builds the logo mesh from the letter outlines and derives its glow shell.
// Caps are ear-clipped, the bevel and the side walls are rings of quads
// between copies of the outline, so every edge is shared by exactly two
// triangles and the mesh is closed.
#include "logo_mesh.h"

#include "mesh_refine.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double LOGO_DEPTH = 0.36;
constexpr double LOGO_BEVEL = 0.05;
constexpr double LOGO_MAX_EDGE = 0.4;   // keeps the panel picture readable on every triangle
constexpr double SHELL_FRACTION = 0.04;  // of the logo's width

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

Mesh extrudeOutlines(const std::vector<std::vector<Vec2>>& outlines, double depth, double bevel) {
    Mesh mesh;
    const double half = depth * 0.5;
    for (const std::vector<Vec2>& outline : outlines) {
        const std::vector<Vec2> inset = insetPolygon(outline, bevel);
        const int n = static_cast<int>(outline.size());
        // Rings from front to back: front cap edge, front wall edge, back
        // wall edge, back cap edge.
        const std::vector<Vec2>* shapes[4] = {&inset, &outline, &outline, &inset};
        const double heights[4] = {half, half - bevel, -(half - bevel), -half};
        int ring[4];
        for (int r = 0; r < 4; ++r) {
            ring[r] = static_cast<int>(mesh.vertices.size());
            for (const Vec2& p : *shapes[r]) mesh.vertices.push_back({p.x, p.y, heights[r]});
        }
        for (const std::array<int, 3>& t : triangulate(inset)) {
            mesh.triangles.push_back({ring[0] + t[0], ring[0] + t[1], ring[0] + t[2]});
            mesh.triangles.push_back({ring[3] + t[0], ring[3] + t[2], ring[3] + t[1]});
        }
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < n; ++i) {
                int j = (i + 1) % n;
                int a = ring[r] + i, b = ring[r + 1] + i, c = ring[r + 1] + j, d = ring[r] + j;
                mesh.triangles.push_back({a, b, c});
                mesh.triangles.push_back({a, c, d});
            }
        }
    }
    return mesh;
}

Mesh buildLogoMesh() {
    Mesh mesh = extrudeOutlines(logoOutlines(), LOGO_DEPTH, LOGO_BEVEL);
    refineMesh(mesh, LOGO_MAX_EDGE);
    orientForTexture(mesh);
    return mesh;
}

Mesh fattenMesh(const Mesh& mesh, double distance) {
    std::vector<Vec3> normals(mesh.vertices.size());
    for (const std::array<int, 3>& t : mesh.triangles) {
        // The unnormalised cross product is twice the area: larger faces
        // weigh more.
        Vec3 n = cross(sub(mesh.vertices[t[1]], mesh.vertices[t[0]]),
                       sub(mesh.vertices[t[2]], mesh.vertices[t[0]]));
        for (int k = 0; k < 3; ++k) {
            normals[t[k]] = {normals[t[k]].x + n.x, normals[t[k]].y + n.y, normals[t[k]].z + n.z};
        }
    }
    Mesh shell = mesh;
    for (size_t i = 0; i < shell.vertices.size(); ++i) {
        Vec3 n = normals[i];
        double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len == 0.0) continue;
        shell.vertices[i].x += n.x / len * distance;
        shell.vertices[i].y += n.y / len * distance;
        shell.vertices[i].z += n.z / len * distance;
    }
    return shell;
}

double logoShellDistance(const Mesh& mesh) {
    double lo = 1e30, hi = -1e30;
    for (const Vec3& v : mesh.vertices) {
        lo = std::fmin(lo, v.x);
        hi = std::fmax(hi, v.x);
    }
    return (hi - lo) * SHELL_FRACTION;
}

bool writeRawModel(const std::string& path, const Mesh& mesh) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    for (const std::array<int, 3>& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = mesh.vertices[t[k]];
            std::fprintf(file, k == 0 ? "%.6g %.6g %.6g" : " %.6g %.6g %.6g", v.x, v.y, v.z);
        }
        std::fputc('\n', file);
    }
    return std::fclose(file) == 0;
}
