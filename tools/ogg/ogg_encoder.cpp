// libvorbisenc in its plainest form: analysis blocks of 1024 frames, pages
// flushed as they fill, one logical stream with a fixed serial number.
#include "ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ogg {

namespace {

// Compresses 16-bit stereo samples to an Ogg Vorbis file. Samples pass from the analysis buffer
// into blocks, from blocks into packets and from packets into pages, which writePage() puts on
// disk. Three header packets must go out before the audio, and a zero-length submission closes the
// stream. The flag `ok` runs through the loops, so a failed write stops the encoding but still
// reaches the cleanup.
constexpr int STREAM_SERIAL = 0x76797821; // fixed so the file is reproducible
constexpr size_t BLOCK_FRAMES = 1024;

// A short count from either fwrite means failure; the body is not attempted after a failed header.
bool writePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, file) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, file) == size_t(page.body_len);
}

} // namespace

bool encodeStereo44100(const std::vector<int16_t>& interleaved, const std::string& path,
                       float quality) {
    // The deleter closes the file on each return path and is not run for a null pointer.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                        std::fclose);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, 44100, quality) != 0) {
        std::fprintf(stderr, "the Vorbis encoder refused quality %g\n", double(quality));
        // At this point `info` is the one Vorbis object set up, so it alone is cleared.
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, STREAM_SERIAL);

    bool ok = true;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces out pages that are not full, so audio starts on a fresh page, as Vorbis in
    // Ogg requires.
    while (ok && ogg_stream_flush(&stream, &page) != 0) {
        ok = writePage(file.get(), page);
    }

    const size_t frames = interleaved.size() / 2;
    size_t done = 0;
    bool finished = false;
    while (ok && !finished) {
        // For 2500 frames the rounds take 1024, 1024, 452 and then 0, which signals the end.
        // `done` never passes `frames`, so the unsigned subtraction cannot wrap.
        const size_t count = std::min(BLOCK_FRAMES, frames - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        } else {
            // Fetched anew each round, because the library may move its buffer between
            // submissions.
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i) {
                // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
                buffer[0][i] = interleaved[2 * (done + i)] / 32768.0f;
                buffer[1][i] = interleaved[2 * (done + i) + 1] / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        }
        // One submission may yield no block or several, since the encoder looks ahead and varies
        // its block size.
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here; the bitrate manager hands packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ok && ogg_stream_pageout(&stream, &page) != 0) {
                    ok = writePage(file.get(), page);
                    // The end-of-stream mark on the last page is what ends the outer loop.
                    finished = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    while (ok && ogg_stream_flush(&stream, &page) != 0) {
        ok = writePage(file.get(), page);
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }

    // Torn down in reverse order of setup, because the block refers to `dsp` and `dsp` to `info`.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

} // namespace ogg
