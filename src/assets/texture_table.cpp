// The texture table: each slot's picture and the GL texture made from it.
#include "assets/assets.h"

#include <GL/gl.h>

#include <cstdio>

TextureTable textureTable;

bool loadTexture(int32_t slot, const char* fileName) {
    textureTable.images[slot] = readBmpImage(fileName);
    const TextureImage* image = textureTable.images[slot].get();
    if (image == nullptr) {
        std::printf("\nTexture Not Found : %s\n", fileName);
        return false;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    textureTable.names[slot] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The reader's rows are width * 3 bytes with no padding; at the default
    // alignment of 4 GL would read past the end of a picture whose width
    // isn't a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image->width, image->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image->pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}
