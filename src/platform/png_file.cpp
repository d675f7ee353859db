// libpng's simplified API: it keeps its error handling (setjmp) to itself and
// hands back a message, so nothing here has to cross a longjmp. It encodes to
// memory; the file is written by OutputFile, which knows why a write failed
// where libpng would only say "Write Error".
#include "platform/png_file.h"

#include <png.h>

bool writePng(const std::string& path, const std::string& name, const RgbPicture& picture,
              std::string& error, OutputFile::Existing existing) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = bytes.size();
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(),
                                   picture.width * 3, nullptr)) {
        error = "cannot write " + name + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    OutputFile file;
    if (!file.open(path, name, error, existing)) {
        return false;
    }
    file.write(bytes.data(), size);
    return file.close(error);
}

bool savePicturePng(const std::string& dir, const std::string& name, int width, int height,
                    const std::vector<uint8_t>& rgb, std::string& error) {
    RgbPicture picture{width, height, {}};
    picture.pixels.reserve(rgb.size());
    const size_t row = size_t(width) * 3;
    for (int y = height - 1; y >= 0; --y) {
        picture.pixels.insert(picture.pixels.end(), rgb.begin() + long(size_t(y) * row),
                              rgb.begin() + long(size_t(y + 1) * row));
    }
    return writePng(dir + "/" + name, name, picture, error, OutputFile::Existing::KEEP);
}

bool readPng(const std::string& path, RgbPicture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
