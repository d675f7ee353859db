// The window's own pixels: an orthographic view of them, with GL's state saved
// around it, so that what the player draws there never reaches the show.
#include "player/window_pixels.h"

#include <GL/gl.h>


void beginWindowPixels(int windowWidth, int windowHeight) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(windowWidth), 0.0, double(windowHeight), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
}

void endWindowPixels() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void stretchPicture(const PixelRect& drawn, const PixelRect& picture, int windowWidth,
                    int windowHeight) {
    beginWindowPixels(windowWidth, windowHeight);
    // A copy within the back buffer, zoomed: GL reads the whole source before
    // it writes, so the picture may cover where it came from. Without a GPU
    // it costs half what a filtered texture stretched over the picture does.
    glPixelZoom(float(picture.width) / float(drawn.width),
                float(picture.height) / float(drawn.height));
    glRasterPos2i(picture.x, picture.y);
    glCopyPixels(drawn.x, drawn.y, drawn.width, drawn.height, GL_COLOR);
    endWindowPixels();
}

