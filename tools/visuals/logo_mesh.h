// The 3D logo: the letters V, Y and X as bevelled extrusions forming one
// closed, outward-wound triangle mesh, its glow shell, and the text format
// the show reads them in.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "polygon.h"

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// Shared corners: triangles index into `vertices`, so neighbouring
// triangles print their common corners identically and the mesh stays
// closed in the file.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise from outside
};

// The outlines of V, Y and X, counter-clockwise, side by side and centred
// on the origin.
std::vector<std::vector<Vec2>> logoOutlines();

// Extrudes each outline to `depth` with a 45-degree bevel of `bevel` on
// both faces: caps, bevel rings and side walls.
Mesh extrudeOutlines(const std::vector<std::vector<Vec2>>& outlines, double depth, double bevel);

// The logo as shipped in vyx.raw.
Mesh buildLogoMesh();

// The same triangles with every corner pushed `distance` outwards along the
// area-weighted average of the normals of the triangles around it.
Mesh fattenMesh(const Mesh& mesh, double distance);

// Nine numbers per triangle, one triangle per line. False if the file can't
// be written.
bool writeRawModel(const std::string& path, const Mesh& mesh);

// How far the shell stands off the logo: a fixed share of its width.
double logoShellDistance(const Mesh& mesh);
