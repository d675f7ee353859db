// The browser build's <vorbis/vorbisfile.h>: the few libvorbisfile calls the
// music code makes, provided over stb_vorbis.
#pragma once

#include "platform/web/stb_vorbis_file.h"

#include <cstdio>

#define OV_HOLE -3

using OggVorbis_File = StbVorbisFile;

// Only a whole file is opened: no bytes already read from it.
inline int ov_open(std::FILE* file, OggVorbis_File* vf, const char* initial, long initialBytes) {
    if (initial != nullptr || initialBytes != 0) {
        return VORBIS_EINVAL;
    }
    return stbVorbisOpen(file, vf);
}

inline long ov_read(OggVorbis_File* vf, char* buffer, int length, int bigEndian, int word,
                    int isSigned, int* bitstream) {
    return stbVorbisRead(vf, buffer, length, bigEndian, word, isSigned, bitstream);
}

inline int ov_clear(OggVorbis_File* vf) { return stbVorbisClear(vf); }

using ogg_int64_t = long long;

// The whole stream's length (every bitstream: there is only one).
inline ogg_int64_t ov_pcm_total(OggVorbis_File* vf, int) { return stbVorbisPcmTotal(vf); }

// A stream opened from a whole file can always seek.
inline long ov_seekable(OggVorbis_File* vf) { return vf->decoder != nullptr ? 1 : 0; }

inline int ov_pcm_seek(OggVorbis_File* vf, ogg_int64_t sample) {
    return stbVorbisPcmSeek(vf, sample);
}
