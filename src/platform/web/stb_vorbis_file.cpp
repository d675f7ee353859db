// The vorbisfile calls over stb_vorbis: frames decoded one at a time and
// handed out in the sizes libvorbisfile would hand them out, with its
// rounding of float samples to 16 bits.
#include "platform/web/stb_vorbis_file.h"

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

int16_t toSample(float value) {
    // libvorbisfile scales by 32768, rounds half up and clamps.
    const double scaled = std::floor(double(value * 32768.0f) + 0.5);
    if (scaled > 32767.0) {
        return 32767;
    }
    if (scaled < -32768.0) {
        return -32768;
    }
    return int16_t(scaled);
}

} // namespace

int stbVorbisOpen(std::FILE* file, StbVorbisFile* vf) {
    *vf = StbVorbisFile();
    int error = 0;
    // Not closed on failure: the caller still owns the file then.
    stb_vorbis* decoder = stb_vorbis_open_file(file, 0, &error, nullptr);
    if (decoder == nullptr) {
        return VORBIS_ENOTVORBIS;
    }
    vf->decoder = decoder;
    vf->file = file;
    vf->channels = stb_vorbis_get_info(decoder).channels;
    return 0;
}

long stbVorbisRead(StbVorbisFile* vf, char* buffer, int length, int bigEndian, int word,
                   int isSigned, int* bitstream) {
    if (vf->decoder == nullptr || bigEndian != 0 || word != 2 || isSigned != 1) {
        return VORBIS_EINVAL;
    }
    if (vf->frameRead == vf->frameSamples) {
        vf->frameSamples = stb_vorbis_get_frame_float(vf->decoder, nullptr, &vf->frame);
        vf->frameRead = 0;
        if (vf->frameSamples == 0) {
            return 0;
        }
    }
    const int bytesPerFrame = 2 * vf->channels;
    int count = vf->frameSamples - vf->frameRead;
    if (count > length / bytesPerFrame) {
        count = length / bytesPerFrame;
    }
    if (count <= 0) {
        return VORBIS_EINVAL;
    }
    for (int i = 0; i < count; ++i) {
        for (int channel = 0; channel < vf->channels; ++channel) {
            const int16_t sample = toSample(vf->frame[channel][vf->frameRead + i]);
            std::memcpy(buffer + (i * vf->channels + channel) * 2, &sample, 2);
        }
    }
    vf->frameRead += count;
    if (bitstream != nullptr) {
        *bitstream = 0;
    }
    return long(count) * bytesPerFrame;
}

int stbVorbisClear(StbVorbisFile* vf) {
    if (vf->decoder != nullptr) {
        stb_vorbis_close(vf->decoder);
        std::fclose(vf->file);
    }
    *vf = StbVorbisFile();
    return 0;
}

long long stbVorbisPcmTotal(StbVorbisFile* vf) {
    if (vf->decoder == nullptr) {
        return VORBIS_EINVAL;
    }
    return stb_vorbis_stream_length_in_samples(vf->decoder);
}

int stbVorbisPcmSeek(StbVorbisFile* vf, long long sample) {
    const long long total = stbVorbisPcmTotal(vf);
    if (total < 0 || sample < 0 || sample > total) {
        return VORBIS_EINVAL;
    }
    if (total == 0) {
        vf->frameSamples = vf->frameRead = 0;
        return 0;
    }
    // The frame that holds the sample (the last one for the very end) is
    // decoded whole; the reads then start inside it.
    const long long inside = sample < total ? sample : total - 1;
    if (!stb_vorbis_seek_frame(vf->decoder, unsigned(inside))) {
        return VORBIS_EINVAL;
    }
    const int frameStart = stb_vorbis_get_sample_offset(vf->decoder);
    if (frameStart < 0) {
        return VORBIS_EINVAL;
    }
    vf->frameSamples = stb_vorbis_get_frame_float(vf->decoder, nullptr, &vf->frame);
    vf->frameRead = int(sample - frameStart);
    if (vf->frameRead > vf->frameSamples) {
        vf->frameRead = vf->frameSamples;
    }
    return 0;
}
