// A floating-point RGB picture for the texture generators, and the writer
// that turns it into the 24-bit bottom-up BMP files the show loads.
#pragma once

#include <string>
#include <cstddef>
#include <vector>

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

// Rows run top to bottom here; the writer flips them into BMP order.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writes a 14-byte "BM" header, a 40-byte info header and 24-bit pixels,
// bottom row first, rows padded to four bytes. False if the file can't be
// written.
bool writeBmp(const std::string& path, const Image& image);
