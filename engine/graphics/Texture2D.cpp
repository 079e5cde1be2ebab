#include "engine/graphics/Texture2D.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/graphics/BackgroundDecoder.h"
#include "engine/graphics/ImageDecoder.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t bigEndian16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The file's bytes read in order from the start; a read past the end fails.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool read(uint8_t* out, size_t n) {
        if (n > bytes.size() - at) return false;
        std::copy_n(bytes.data() + at, n, out);
        at += n;
        return true;
    }
    bool skip(size_t n) {
        if (n > bytes.size() - at) return false;
        at += n;
        return true;
    }
};

bool readPngSize(const std::vector<uint8_t>& bytes, int& w, int& h) {
    std::array<uint8_t, 24> head{};
    Reader in{bytes};
    if (!in.read(head.data(), head.size())) return false;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, head.begin())) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    w = int(bigEndian32(&head[16]));
    h = int(bigEndian32(&head[20]));
    return w > 0 && h > 0 && w < (1 << 16) && h < (1 << 16);
}

// Walks the JPEG markers up to the first start-of-frame.
bool readJpegSize(const std::vector<uint8_t>& bytes, int& w, int& h) {
    Reader in{bytes};
    uint8_t soi[2];
    if (!in.read(soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    for (int guard = 0; guard < 1000; ++guard) {
        uint8_t m[4];
        if (!in.read(m, 2) || m[0] != 0xFF) return false;
        uint8_t marker = m[1];
        while (marker == 0xFF) {
            if (!in.read(&marker, 1)) return false;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (!in.read(m + 2, 2)) return false;
        uint16_t len = bigEndian16(m + 2);
        if (len < 2) return false;
        bool sof = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            uint8_t f[5];
            if (!in.read(f, 5)) return false;
            h = bigEndian16(f + 1);
            w = bigEndian16(f + 3);
            return w > 0 && h > 0;
        }
        if (!in.skip(size_t(len) - 2)) return false;
    }
    return false;
}

}  // namespace

void shrinkIfOneColour(PixelData& pixels) {
    if (pixels.oneColour) return;
    const size_t count = pixels.rgba.size() / 4;
    if (count == 0 || pixels.rgba.size() % 4 != 0) return;
    const uint8_t* p = pixels.rgba.data();
    // Most pictures differ within their first pixels, so the scan ends almost at once.
    for (size_t i = 1; i < count; ++i)
        if (std::memcmp(p, p + i * 4, 4) != 0) return;
    pixels.rgba.resize(4);
    pixels.rgba.shrink_to_fit();
    pixels.oneColour = true;
}

bool readImageSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
    return readPngSize(bytes, width, height) || readJpegSize(bytes, width, height);
}

bool readImageSize(const std::filesystem::path& path, int& width, int& height) {
    std::string why;
    auto bytes = FileUtils::instance().readBytes(path, why);
    return bytes && readImageSize(*bytes, width, height);
}

std::shared_ptr<Texture2D> Texture2D::fromFile(const std::string& name, const std::filesystem::path& path) {
    std::string why;
    auto bytes = FileUtils::instance().readBytes(path, why);
    if (bytes) return fromFileBytes(name, path, std::move(*bytes));
    auto t = std::make_shared<Texture2D>();
    t->name_ = name;
    t->path_ = path;
    t->decodeFailed_ = true;
    warn("cannot decode picture \"%s\": %s", name.c_str(), why.c_str());
    return t;
}

std::shared_ptr<Texture2D> Texture2D::fromFileBytes(const std::string& name, const std::filesystem::path& path,
                                                    std::vector<uint8_t> bytes) {
    auto t = std::make_shared<Texture2D>();
    t->name_ = name;
    t->path_ = path;
    t->fileBytes_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    if (!readImageSize(*t->fileBytes_, t->width_, t->height_)) {
        // Not a PNG or JPEG header we know: decode it once to learn the size.
        t->pixels();
        if (t->decodeFailed_) t->width_ = t->height_ = 0;
    }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::fromPixels(const std::string& name, PixelData pixels) {
    auto t = std::make_shared<Texture2D>();
    t->name_ = name;
    t->width_ = pixels.width;
    t->height_ = pixels.height;
    t->pixels_ = std::move(pixels);
    t->decoded_ = true;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::gpuOnly(const std::string& name, int width, int height) {
    auto t = std::make_shared<Texture2D>();
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    t->gpuOnly_ = true;
    // Makes pixels() return the empty buffer instead of looking for a source.
    t->decoded_ = true;
    return t;
}

void Texture2D::replacePixels(PixelData pixels) {
    width_ = pixels.width;
    height_ = pixels.height;
    pixels_ = std::move(pixels);
    decoded_ = true;
    ++version_;
}

const PixelData& Texture2D::pixels() {
    pixelsForUpload();
    if (pixels_.oneColour) {
        // Someone reads the pixels themselves: the veil's one pixel is spread over its size.
        std::vector<uint8_t> whole;
        whole.reserve(size_t(pixels_.width) * size_t(pixels_.height) * 4);
        for (size_t i = 0, n = size_t(pixels_.width) * size_t(pixels_.height); i < n; ++i)
            whole.insert(whole.end(), pixels_.rgba.begin(), pixels_.rgba.begin() + 4);
        pixels_.rgba = std::move(whole);
        pixels_.oneColour = false;
    }
    return pixels_;
}

const PixelData& Texture2D::pixelsForUpload() {
    if (page_ && !decoded_) return cropFromPage();
    if (decoded_ || decodeFailed_ || path_.empty()) return pixels_;
    std::string why;
    std::optional<PixelData> decoded;
    if (decoding_) {
        decoded = decoding_->take(why);
        decoding_.reset();
    } else if (auto bytes = takeFileBytes(why)) {
        decoded = decodeImage(*bytes, &why);
        if (decoded) shrinkIfOneColour(*decoded);
    }
    if (!decoded) {
        decodeFailed_ = true;
        if (atlasPage_)
            warn("atlas page \"%s\" cannot be decoded: %s; its pictures load from their own files", name_.c_str(),
                 why.c_str());
        else
            warn("cannot decode picture \"%s\": %s", name_.c_str(), why.c_str());
        return pixels_;
    }
    PixelData& data = *decoded;
    if (width_ && (data.width != width_ || data.height != height_))
        warn("picture \"%s\" header size differs from its pixels", name_.c_str());
    width_ = data.width;
    height_ = data.height;
    pixels_ = std::move(data);
    decoded_ = true;
    decodedOnce_ = true;
    return pixels_;
}

void Texture2D::decodeInBackground() {
    if (decoded_ || decodeFailed_ || path_.empty() || decoding_) return;
    std::string why;
    auto bytes = takeFileBytes(why);
    if (!bytes) {
        decodeFailed_ = true;
        warn("cannot decode picture \"%s\": %s", name_.c_str(), why.c_str());
        return;
    }
    decoding_ = engine::decodeInBackground(bytes);
    if (!decoding_) fileBytes_ = std::move(bytes);  // no worker here: decoded on first use
}

std::shared_ptr<const std::vector<uint8_t>> Texture2D::takeFileBytes(std::string& why) {
    if (fileBytes_) return std::move(fileBytes_);
    auto bytes = FileUtils::instance().readBytes(path_, why);
    if (!bytes) return nullptr;
    return std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
}

std::shared_ptr<Texture2D> Texture2D::onPage(const std::string& name, std::shared_ptr<Texture2D> page, int x, int y,
                                             int width, int height, const std::filesystem::path& ownFile) {
    auto t = std::make_shared<Texture2D>();
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    t->onPage_ = Rect(float(x), float(y), float(width), float(height));
    t->page_ = std::move(page);
    t->ownFile_ = ownFile;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::placeholder(const std::string& name, int width, int height) {
    // Grey, half seen through: plainly not the picture, and hiding nothing under it.
    PixelData box{width, height, {128, 128, 128, 128}};
    box.oneColour = true;
    return fromPixels(name, std::move(box));
}

bool Texture2D::placeFitsPage() const {
    // Sums in a wide type: a place comes from the index, a page's size from its file.
    return int64_t(onPage_.minX()) + width_ <= page_->width_ && int64_t(onPage_.minY()) + height_ <= page_->height_;
}

void Texture2D::fallBackToOwnFile() {
    page_.reset();
    onPage_ = Rect();
    path_ = ownFile_;
    pixels_ = PixelData{};
    decoded_ = false;
    decodeFailed_ = false;
    ++version_;
}

const std::shared_ptr<Texture2D>& Texture2D::pageToDraw() {
    if (!page_) return page_;
    if (!page_->decodedOnce_ && !page_->decodeFailed_) page_->pixelsForUpload();
    if (page_->decodeFailed_ || !placeFitsPage()) fallBackToOwnFile();
    return page_;
}

// Only a renderer that is handed the picture itself (not through addPictureQuad) asks for its
// pixels: it gets them cut from the page, and draws them as a texture of their own.
const PixelData& Texture2D::cropFromPage() {
    const PixelData& whole = page_->pixelsForUpload();
    if (page_->decodeFailed_ || !placeFitsPage()) {
        fallBackToOwnFile();
        return pixelsForUpload();
    }
    const int x0 = int(onPage_.minX()), y0 = int(onPage_.minY());
    if (whole.empty() || int64_t(x0) + width_ > whole.width || int64_t(y0) + height_ > whole.height) return pixels_;
    if (whole.oneColour) {
        pixels_ = whole;  // a part of a veil is the same veil, smaller
        pixels_.width = width_;
        pixels_.height = height_;
        decoded_ = true;
        return pixels_;
    }
    pixels_ = PixelData{width_, height_, std::vector<uint8_t>(size_t(width_) * size_t(height_) * 4)};
    const size_t row = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(whole.rgba.begin() + (size_t(y0 + y) * size_t(whole.width) + size_t(x0)) * 4, row,
                    pixels_.rgba.begin() + size_t(y) * row);
    decoded_ = true;
    return pixels_;
}

void Texture2D::mapOntoPage(Quad& quad) const {
    if (!page_ || !page_->valid()) return;
    const float pw = float(page_->pixelsWide()), ph = float(page_->pixelsHigh());
    for (QuadVertex& v : quad.v) {
        // A 64-wide picture at x 128 on a 512-wide page maps u 0.5 to (128 + 32) / 512 = 0.3125;
        // mapping the same quad twice would shift it again.
        v.u = (onPage_.minX() + v.u * onPage_.size.width) / pw;
        v.v = (onPage_.minY() + v.v * onPage_.size.height) / ph;
    }
}

}  // namespace engine
