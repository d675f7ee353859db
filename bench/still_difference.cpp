// The edge quality of a capture's pictures: the mean absolute difference, per
// colour value (0 to 255), of each PNG from a reference PNG of the same size.
//   still_difference REFERENCE.png PICTURE.png...
// prints one line per picture: its name and the difference.
#include "platform/png_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: still_difference REFERENCE.png PICTURE.png...\n");
        return 2;
    }
    RgbPicture reference;
    std::string error;
    if (!readPng(argv[1], reference, error)) {
        std::fprintf(stderr, "still_difference: %s\n", error.c_str());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        RgbPicture picture;
        if (!readPng(argv[i], picture, error)) {
            std::fprintf(stderr, "still_difference: %s\n", error.c_str());
            return 1;
        }
        if (picture.width != reference.width || picture.height != reference.height) {
            std::fprintf(stderr, "still_difference: %s is %dx%d, the reference %dx%d\n", argv[i],
                         picture.width, picture.height, reference.width, reference.height);
            return 1;
        }
        double sum = 0.0;
        for (size_t j = 0; j < picture.pixels.size(); ++j) {
            sum += std::abs(int(picture.pixels[j]) - int(reference.pixels[j]));
        }
        std::printf("%s\t%.3f\n", argv[i], sum / double(picture.pixels.size()));
    }
    return 0;
}
