// Evens out the logo's triangles after ear clipping, so that each one (and
// the panel picture stretched over it) has a similar size and shape.
#pragma once

#include "logo_mesh.h"

// Splits the longest edges until none is longer than `maxEdge`, and flips
// shared edges between coplanar triangles towards the Delaunay
// triangulation. The surface, its closure and its winding are unchanged.
void refineMesh(Mesh& mesh, double maxEdge);

// Rotates each triangle's corners (keeping their winding) so that its
// widest angle comes second: that corner takes the right angle of the
// texture triangle (0,0), (1,0), (1,1), and the picture is least skewed.
void orientForTexture(Mesh& mesh);
