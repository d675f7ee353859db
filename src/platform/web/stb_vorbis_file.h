// libvorbisfile's open, read, length, seek and clear, as the music code calls them, over
// stb_vorbis: the browser build has no libvorbisfile. Plain C++ so that the
// desktop tests can hold it against libvorbisfile itself.
#pragma once

#include <cstdio>

struct stb_vorbis;

// libvorbisfile's error codes, for the calls below.
constexpr int VORBIS_EINVAL = -131;
constexpr int VORBIS_ENOTVORBIS = -132;

// One open stream and the decoded frame being read out.
struct StbVorbisFile {
    stb_vorbis* decoder = nullptr;
    std::FILE* file = nullptr;
    int channels = 0;
    float** frame = nullptr; // the frame's samples per channel, owned by the decoder
    int frameSamples = 0;    // sample frames in it
    int frameRead = 0;       // sample frames already handed out
};

// As ov_open: 0 with the file taken over, or VORBIS_ENOTVORBIS with the file
// left open for the caller to close.
int stbVorbisOpen(std::FILE* file, StbVorbisFile* vf);
// As ov_read for 16-bit signed little-endian samples (any other format gives
// VORBIS_EINVAL): at most one decoded frame's samples, whole sample frames
// only, as many as fit in `length` bytes. Returns the bytes written, 0 at the
// end of the stream, or VORBIS_EINVAL when not even one sample frame fits.
long stbVorbisRead(StbVorbisFile* vf, char* buffer, int length, int bigEndian, int word,
                   int isSigned, int* bitstream);
// As ov_clear: releases the decoder and closes the file. Returns 0.
int stbVorbisClear(StbVorbisFile* vf);
// As ov_pcm_total: the stream's length in sample frames, or VORBIS_EINVAL.
long long stbVorbisPcmTotal(StbVorbisFile* vf);
// As ov_pcm_seek: the next read starts at sample frame `sample` (0 to the
// length, the length leaving nothing to read). 0, or VORBIS_EINVAL when the
// stream can't be put there.
int stbVorbisPcmSeek(StbVorbisFile* vf, long long sample);
