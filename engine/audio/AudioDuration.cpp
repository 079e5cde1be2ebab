/*
 * Works out how long a sound lasts from bytes already in memory. The first four bytes choose the
 * parser: RIFF goes to a walk over WAV chunks, OggS to the Ogg page reader, and anything else is
 * tried as MP3, whose audio may sit behind a tag or stray bytes. The byte readers and mp3Header
 * check no bounds, so their callers compare offsets with the size first. The MP3 scan yields both
 * the length and the cut-short flag, and the file version, asked for both, runs it twice.
 */
#include "engine/audio/AudioDuration.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace engine {
namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: 44 AC
// 00 00 gives 44100.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

std::optional<double> wavDuration(const unsigned char* d, size_t n) {
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return std::nullopt;
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= n) {
        uint32_t size = le32(d + pos + 4);
        const unsigned char* body = d + pos + 8;
        size_t avail = n - (pos + 8);
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            // The byte rate sits 8 bytes into the chunk body, after the format tag, channel count
            // and sample rate. Both the declared size and the bytes really there must cover the
            // 16-byte basic layout.
            if (size < 16 || avail < 16) return std::nullopt;
            byteRate = le32(body + 8);
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            // Catches a data chunk that comes before any format chunk as well as a stored rate of
            // zero, either of which would divide by zero below.
            if (byteRate == 0) return std::nullopt;
            // A stream writer may leave the size unset; the file's end bounds it.
            size_t bytes = size > avail ? avail : size;
            // 16-bit stereo at 44100 Hz has a byte rate of 176400, so 352800 data bytes last 2.0
            // seconds.
            return double(bytes) / double(byteRate);
        }
        // RIFF chunks are padded to an even length and the size leaves the pad byte out: a chunk
        // of size 5 advances 8 + 5 + 1 = 14 bytes.
        pos += 8 + size_t(size) + (size & 1);
    }
    return std::nullopt;
}

// The first page identifies the codec and its sample rate; the last page of the same stream says
// how many samples came before its end. The length is the second over the first.
std::optional<double> oggDuration(const unsigned char* d, size_t n) {
    // The 28-byte minimum covers the read of d[26] and keeps n - 27 from wrapping in the backward
    // search.
    if (n < 28 || std::memcmp(d, "OggS", 4) != 0) return std::nullopt;
    size_t segments = d[26];
    size_t body = 27 + segments;
    if (body > n) return std::nullopt;
    size_t bodyLen = 0;
    // Each entry of the segment table is the length of one piece of the body, so their sum is the
    // body's size.
    for (size_t i = 0; i < segments; ++i) bodyLen += d[27 + i];
    if (body + bodyLen > n) return std::nullopt;
    const unsigned char* b = d + body;
    uint32_t serial = le32(d + 14);
    double rate = 0;
    uint64_t preSkip = 0;
    if (bodyLen >= 16 && b[0] == 1 && std::memcmp(b + 1, "vorbis", 6) == 0) {
        rate = le32(b + 12);
    } else if (bodyLen >= 19 && std::memcmp(b, "OpusHead", 8) == 0) {
        rate = 48000;  // Opus granule positions always count 48 kHz samples
        // Opus counts the samples a decoder drops at the start in its granule positions, so they
        // are taken off: granule 48312 with a pre-skip of 312 is 48000 samples, or 1.0 second.
        preSkip = le16(b + 10);
    } else {
        return std::nullopt;
    }
    if (rate <= 0) return std::nullopt;
    // The last page of the stream carries the total sample count.
    for (size_t pos = n - 27 + 1; pos-- > 0;) {
        // The search runs backwards from the last offset where a 27-byte page header still fits,
        // so the first match is the last page. Also testing the version byte for zero weeds out
        // some chance matches inside packed audio.
        if (d[pos] != 'O' || std::memcmp(d + pos, "OggS", 4) != 0 || d[pos + 4] != 0) continue;
        // Pages of another stream in the same file carry their own serial and count in their own
        // units.
        if (le32(d + pos + 14) != serial) continue;
        uint64_t granule = le64(d + pos + 6);
        if (granule == ~uint64_t(0)) continue;  // a page where no packet ends
        // Both values are unsigned, so subtracting here would wrap to an enormous length.
        if (granule < preSkip) return 0.0;
        return double(granule - preSkip) / rate;
    }
    return std::nullopt;
}

// One decoded frame header. The length is in bytes and includes the 4-byte header, so adding it to
// a frame's offset gives the next frame; samples are counted per channel.
struct Mp3Frame {
    size_t length = 0;
    unsigned samples = 0;
    unsigned sampleRate = 0;
    bool mpeg1 = false;
    bool mono = false;
};

// Decodes the four header bytes at h, which the caller must know to be there. Reserved values are
// refused, and so is bitrate index 0, which gives no rate to compute a length from. Example: FF FB
// 90 00 is MPEG-1 layer III, 128 kbps, 44100 Hz, so the length is 144 * 128000 / 44100 = 417
// bytes.
std::optional<Mp3Frame> mp3Header(const unsigned char* h) {
    static const unsigned short kBitrates[2][3][15] = {
        // MPEG-1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG-2 and 2.5: layer I, II, III
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const unsigned kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return std::nullopt;
    unsigned version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    unsigned layerBits = (h[1] >> 1) & 3;  // 1: III, 2: II, 3: I
    unsigned bitrateIndex = h[2] >> 4;
    unsigned rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    Mp3Frame f;
    f.mpeg1 = version == 3;
    unsigned layer = 4 - layerBits;  // 1, 2 or 3
    unsigned kbps = kBitrates[f.mpeg1 ? 0 : 1][layer - 1][bitrateIndex];
    f.sampleRate = kRates[version == 3 ? 0 : version == 2 ? 1 : 2][rateIndex];
    unsigned padding = (h[2] >> 1) & 1;
    f.mono = (h[3] >> 6) == 3;
    if (layer == 1) {
        f.samples = 384;
        f.length = (12u * kbps * 1000u / f.sampleRate + padding) * 4u;
    } else if (layer == 2 || f.mpeg1) {
        f.samples = 1152;
        f.length = 144u * kbps * 1000u / f.sampleRate + padding;
    } else {
        f.samples = 576;
        f.length = 72u * kbps * 1000u / f.sampleRate + padding;
    }
    if (f.length < 4) return std::nullopt;
    return f;
}

struct Mp3Scan {
    double seconds = 0;
    bool cutShort = false;  // frames the file promises (its Xing count, or a last frame) are missing
};

// Skips leading ID3 tags, finds the first believable frame, looks in it for a stored frame count,
// then walks the frames to the end. The walk runs even when there is a count, because comparing
// the two shows missing frames.
std::optional<Mp3Scan> mp3Scan(const unsigned char* d, size_t n) {
    size_t pos = 0;
    while (pos + 10 <= n && std::memcmp(d + pos, "ID3", 3) == 0) {
        const unsigned char* s = d + pos + 6;
        // Tag sizes use 7 bits of each byte, so a set top bit means a broken tag. Bytes 00 00 02
        // 01 stand for 2 * 128 + 1 = 257.
        if ((s[0] | s[1] | s[2] | s[3]) & 0x80) return std::nullopt;
        size_t size = size_t(s[0]) << 21 | size_t(s[1]) << 14 | size_t(s[2]) << 7 | size_t(s[3]);
        // The stored size leaves out the 10-byte header and the optional 10-byte footer that flag
        // 0x10 announces.
        pos += 10 + size + ((d[pos + 5] & 0x10) ? 10 : 0);
    }
    // The first frame: a header followed by two more where it says they are (or by the end of the
    // file), so stray 0xFF bytes in a tag or in text are not taken for audio.
    auto chains = [&](size_t at, int more) {
        // The caller has already matched a header at `at`, and each later offset is tested before
        // moving there, so f always holds a value.
        while (more-- > 0) {
            auto f = mp3Header(d + at);
            size_t next = at + f->length;
            // Ending exactly at the end of the file is enough, which lets files of only one or two
            // frames through.
            if (next == n) return true;
            if (next + 4 > n || !mp3Header(d + next)) return false;
            at = next;
        }
        return true;
    };
    // The search for the first frame gives up 64 KiB past the tags, which bounds the work on data
    // that is not MP3.
    size_t limit = std::min(n, pos + 65536);
    std::optional<Mp3Frame> first;
    for (; pos + 4 <= n && pos < limit; ++pos) {
        auto f = mp3Header(d + pos);
        if (f && chains(pos, 2)) {
            first = f;
            break;
        }
    }
    if (!first) return std::nullopt;

    // A Xing or Info frame (written by encoders in place of the first audio frame) holds the count.
    size_t sideInfo = first->mpeg1 ? (first->mono ? 17 : 32) : (first->mono ? 9 : 17);
    // The tag follows the frame header and the side info: 4 + 32 = 36 bytes into an MPEG-1 stereo
    // frame.
    size_t tag = pos + 4 + sideInfo;
    bool xing = false;
    std::optional<uint32_t> xingFrames;
    if (tag + 12 <= n && tag + 12 <= pos + first->length &&
        (std::memcmp(d + tag, "Xing", 4) == 0 || std::memcmp(d + tag, "Info", 4) == 0)) {
        xing = true;
        uint32_t flags = be32(d + tag + 4);
        if (flags & 1) xingFrames = be32(d + tag + 8);
    }

    uint64_t samples = 0, frames = 0;
    unsigned rate = first->sampleRate;
    // The tag frame carries no sound, so the walk steps over it without counting it.
    bool skip = xing;
    Mp3Scan scan;
    while (pos + 4 <= n) {
        auto f = mp3Header(d + pos);
        if (!f || f->sampleRate != rate) break;  // a trailing tag or damage ends the audio
        if (pos + f->length > n) {               // a cut-off last frame does not play
            scan.cutShort = true;
            break;
        }
        if (!skip) {
            samples += f->samples;
            ++frames;
        }
        skip = false;
        pos += f->length;
    }
    if (xingFrames) {
        // One frame of slack: with 100 promised, 99 walked frames pass and 98 count as cut short.
        scan.cutShort = scan.cutShort || frames + 1 < *xingFrames;  // encoders differ on counting the Xing frame
        scan.seconds = double(*xingFrames) * first->samples / first->sampleRate;
        return scan;
    }
    // A tag frame without a count and with no frames after it falls through to a length of 0.
    if (samples == 0 && !xing) return std::nullopt;
    scan.seconds = double(samples) / rate;
    return scan;
}

std::optional<double> mp3Duration(const unsigned char* d, size_t n) {
    auto scan = mp3Scan(d, n);
    if (!scan) return std::nullopt;
    return scan->seconds;
}

}  // namespace

std::optional<double> probeAudioDuration(std::string_view bytes) {
    auto d = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n >= 4 && std::memcmp(d, "RIFF", 4) == 0) return wavDuration(d, n);
    if (n >= 4 && std::memcmp(d, "OggS", 4) == 0) return oggDuration(d, n);
    return mp3Duration(d, n);
}

bool audioLooksCutShort(std::string_view bytes) {
    auto d = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n >= 4 && (std::memcmp(d, "RIFF", 4) == 0 || std::memcmp(d, "OggS", 4) == 0)) return false;
    auto scan = mp3Scan(d, n);
    return scan && scan->cutShort;
}

// The size is checked before the file is opened, so an oversized one is never loaded. `cutShort`
// is cleared first, so it has a defined value on every early return.
std::optional<double> probeAudioDurationOfFile(const std::filesystem::path& file, size_t maxBytes, bool* cutShort) {
    if (cutShort) *cutShort = false;
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    if (cutShort) *cutShort = audioLooksCutShort(bytes);
    return probeAudioDuration(bytes);
}

}  // namespace engine
