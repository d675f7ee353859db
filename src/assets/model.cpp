// The logo model stores and their loader: plain text files of numbers, nine to
// a triangle, read through the C library's formatted input so that any white
// space layout reads the same.
#include "assets/assets.h"

#include "platform/platform.h"

// Defined in this order so that fattenedModel is released first at exit.
Model logoModel;
Model fattenedModel;

bool readTriangle(FILE* file, ModelTriangle& triangle) {
    for (float* corner : triangle.corners) {
        if (std::fscanf(file, "%f %f %f", &corner[0], &corner[1], &corner[2]) != 3) {
            return false;
        }
    }
    const float* c1 = triangle.corners[0];
    const float* c2 = triangle.corners[1];
    const float* c3 = triangle.corners[2];
    const float a[3] = {c2[0] - c1[0], c2[1] - c1[1], c2[2] - c1[2]};
    const float b[3] = {c3[0] - c1[0], c3[1] - c1[1], c3[2] - c1[2]};
    // Left unnormalised: the renderer has GL normalise its normals.
    triangle.normal[0] = a[1] * b[2] - a[2] * b[1];
    triangle.normal[1] = a[2] * b[0] - a[0] * b[2];
    triangle.normal[2] = a[0] * b[1] - a[1] * b[0];
    return true;
}

void readModel(Model& model, FILE* file) {
    // The limit is tested before each read, so a full model reads no further.
    ModelTriangle triangle{};
    while (model.triangles.size() < MODEL_TRIANGLE_LIMIT && readTriangle(file, triangle)) {
        model.triangles.push_back(triangle);
    }
}

bool loadModel(Model& model, const char* fileName) {
    FILE* file = platform::openDataFile(fileName, "r");
    if (file == nullptr) {
        return false;
    }
    readModel(model, file);
    // A read error ends the reading as the end of the file does; a file that
    // could not be read is not a short model.
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}
