// libFuzzer entry for the model loader: any text must give at most the limit
// of triangles, each with the cross product of its edges as its normal, and no
// read outside the input.
#include "assets/assets.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool finite(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0; // fmemopen refuses an empty buffer; an empty file has no triangle
    }
    // The loader's own loop, on a stream over the input instead of a named file.
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) {
        std::abort();
    }
    Model model;
    readModel(model, file);
    std::fclose(file);
    if (model.triangles.size() > MODEL_TRIANGLE_LIMIT) {
        std::abort();
    }
    for (const ModelTriangle& t : model.triangles) {
        const float* c = &t.corners[0][0];
        if (!finite(c, 9) || !finite(t.normal, 3)) {
            continue;
        }
        const float a[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]};
        const float b[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
        const float normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                 a[0] * b[1] - a[1] * b[0]};
        for (int i = 0; i < 3; ++i) {
            if (std::isfinite(normal[i]) && normal[i] != t.normal[i]) {
                std::abort();
            }
        }
    }
    return 0;
}
