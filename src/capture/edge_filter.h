// The smooth picture's edge filter, run on the writer thread over each frame
// at its output size: where the brightness steps across an edge, each pixel
// is blended with its neighbour across it by how far it lies along the
// edge's stair, which is about how much of it a smoothly drawn edge would
// cover. Flat areas and gentle gradients pass unchanged. The method is the
// one fast approximate anti-aliasing made common, worked on the CPU so that
// frames stay the same on every machine.
#pragma once

#include <cstdint>
#include <vector>

class EdgeFilter {
public:
    // Filters `frame` (RGBA, width x height, rows in either order) into
    // `target` of the same size; alpha is copied. Not thread-safe: one
    // filter per thread.
    void apply(const uint8_t* frame, int width, int height, uint8_t* target);

private:
    // The frame's brightness, 0 to 255, and a row's edge marks; kept between frames.
    std::vector<uint8_t> luma_;
    std::vector<uint8_t> marks_;
};
