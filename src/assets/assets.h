// The show's pictures and models: the texture table with its BMP reader, and
// the two logo model stores. Everything here is filled once at start-up on the
// main thread and then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// A picture as the reader returns it: RGB bytes, rows of exactly width * 3
// bytes with nothing between them, bottom row first.
struct TextureImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

constexpr int TEXTURE_SLOTS = 5;

// Slot 0 is never loaded and stands for "no texture" (name 0); 1 tile.bmp,
// 2 warppanel.bmp, 3 env.bmp, 4 font.bmp. Written by loadTexture at start-up
// (main thread), read by the drawing code to bind a slot's texture.
struct TextureTable {
    uint32_t names[TEXTURE_SLOTS] = {};
    std::unique_ptr<TextureImage> images[TEXTURE_SLOTS];
};
extern TextureTable textureTable;

// Loads a BMP file into `slot` (1..4) and uploads it as a linear-filtered,
// repeating GL texture, which stays bound. False, after the reader's message
// and "\nTexture Not Found : <file>\n" on standard output, when the file can't
// be read; the slot's name then stays 0.
bool loadTexture(int32_t slot, const char* fileName);

// Reads a bottom-up BMP (core or 40-byte info header, with or without the
// "BM" file header; 1/4/8-bit palettes, 16/24/32-bit, RLE4/RLE8) into 24-bit
// RGB. Null after printing the reason to standard error as its own line:
// "Failed to open DIB file <name>." for a file that can't be opened or read
// (missing, empty, not a regular file), "Image file conversion error." for one
// that would take more than 64 MiB with its texture, refused before anything
// is allocated for it.
std::unique_ptr<TextureImage> readBmpImage(const char* fileName);
// The same reader on bytes already in memory; `fileName` only names the
// file in messages.
std::unique_ptr<TextureImage> readBmpImageFromMemory(const uint8_t* bytes, size_t size,
                                                     const char* fileName);

// One triangle of a logo model: corners in file order, counter-clockwise seen
// from the side it faces, and the unnormalised face normal (c2-c1) x (c3-c1).
struct ModelTriangle {
    float corners[3][3];
    float normal[3];
};

struct Model {
    std::vector<ModelTriangle> triangles;
};

constexpr size_t MODEL_TRIANGLE_LIMIT = 10000;

// The logo and its shell; filled at start-up from vyx.raw and vyxfatten.raw,
// read by the logo objects every frame (main thread only).
extern Model logoModel;
extern Model fattenedModel;

// Reads the next nine numbers of an open model file ("%f %f %f" per corner)
// into `triangle` and computes its normal. False when the next triangle is not
// complete (a token that is not a number, or the end of the file).
bool readTriangle(FILE* file, ModelTriangle& triangle);

// Appends triangles read from an open model file to `model` until it holds
// MODEL_TRIANGLE_LIMIT or the next triangle is incomplete; once the limit is
// reached nothing more is read, so the file stays just past the last triangle.
void readModel(Model& model, FILE* file);

// Appends the triangles of a text file of numbers (nine a triangle) to
// `model`, stopping at MODEL_TRIANGLE_LIMIT or at the first incomplete
// triangle. False, with nothing printed, only when the file can't be opened
// (missing, not a regular file) or read (a read error).
bool loadModel(Model& model, const char* fileName);
