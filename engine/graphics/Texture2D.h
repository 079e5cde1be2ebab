#pragma once
// A picture the renderer can draw. Its pixel size is known as soon as it exists (read from the
// file's header, no GPU needed); its pixels are decoded only when a renderer asks for them.
// A picture file is read once: the texture keeps the file's bytes until they are decoded, and
// reads the file again only to decode a picture whose pixels it had let go.
// Sprites hold textures by shared_ptr, so clearing the texture cache never breaks a picture
// that is on screen.
//
// A picture on an atlas page also knows its own file: when the page turns out not to decode
// (the first time a renderer wants it), the picture goes over to its own file for good, keeping
// its name and size, so a page's damage costs draw calls, never pictures.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"

namespace engine {

class DecodeJob;

// Straight (not premultiplied) RGBA, 8 bits a channel, rows from the top.
struct PixelData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Every pixel is the same (a dimming veil): `rgba` then holds that one pixel for the whole
    // width x height, and a renderer keeps one texel. Only a picture decoded from a file is
    // held so (and a placeholder), and only Texture2D::pixelsForUpload hands that form out.
    bool oneColour = false;
    bool empty() const { return rgba.empty(); }
};

// When every pixel equals the first (all four channels: transparent pixels of different colours
// differ), keeps only that pixel and sets oneColour. A 1024 x 768 veil then takes 4 bytes.
void shrinkIfOneColour(PixelData& pixels);

class Texture2D {
public:
    // A picture file: the size comes from its header; an unreadable file gives size 0.
    static std::shared_ptr<Texture2D> fromFile(const std::string& name, const std::filesystem::path& path);
    // The same from the bytes of the file at `path`, already read (and checked) by the caller.
    static std::shared_ptr<Texture2D> fromFileBytes(const std::string& name, const std::filesystem::path& path,
                                                    std::vector<uint8_t> bytes);
    // Pixels made in memory (label text, render targets, embedded particle pictures).
    static std::shared_ptr<Texture2D> fromPixels(const std::string& name, PixelData pixels);
    // A texture whose pixels live only on the GPU (a render target); the renderer fills it.
    static std::shared_ptr<Texture2D> gpuOnly(const std::string& name, int width, int height);
    // A picture packed on an atlas page: its own name and size, drawn from the page's pixels
    // (x, y, width, height: pixels, origin top-left). Nodes queue it like any picture; the
    // renderer draws its page instead, so neighbouring pictures of one page share a draw call.
    // `ownFile` is the picture's own file, drawn instead if the page cannot be decoded (none:
    // the picture then draws nothing).
    static std::shared_ptr<Texture2D> onPage(const std::string& name, std::shared_ptr<Texture2D> page, int x, int y,
                                             int width, int height, const std::filesystem::path& ownFile = {});
    // A plain box of one colour standing in for a picture that cannot be read, at the size the
    // assets record for it: the picture's box stays where the scene put it, and taps on it count.
    static std::shared_ptr<Texture2D> placeholder(const std::string& name, int width, int height);
    // The page it is drawn from (null for a picture of its own), and where on the page it lies.
    const std::shared_ptr<Texture2D>& page() const { return page_; }
    Rect placeOnPage() const { return onPage_; }
    // What a renderer binds to draw this picture: its page, or itself.
    const Texture2D* drawnTexture() const { return page_ ? page_.get() : this; }
    // The page a renderer is to draw this picture from, or null to draw the picture itself. The
    // first call decodes the page (the renderer was about to); a page that cannot be decoded,
    // or whose pixels do not hold the picture's place, hands the picture to its own file here.
    const std::shared_ptr<Texture2D>& pageToDraw();
    // Marks a texture as an atlas page, whose decode failure is logged as the page's.
    void setAtlasPage() { atlasPage_ = true; }
    bool isAtlasPage() const { return atlasPage_; }
    // Moves texture coordinates over the picture (0–1) onto its part of the page.
    void mapOntoPage(Quad& quad) const;

    const std::string& name() const { return name_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    bool valid() const { return width_ > 0 && height_ > 0; }
    // Its file was found not to decode (logged then); its pixels stay empty.
    bool decodeFailed() const { return decodeFailed_; }

    // Decodes on first use; empty when the file cannot be decoded (logged once). Every pixel.
    const PixelData& pixels();
    // What a renderer uploads: pixels() as decoded, except that a picture of one colour comes
    // as its one pixel (oneColour set), so a veil never takes more than 4 bytes.
    const PixelData& pixelsForUpload();
    // Starts decoding the file's bytes on the background worker; pixels() then takes the result.
    void decodeInBackground();
    // Drops decoded pixels once the renderer holds a GPU copy. Only a picture that came from a
    // file may let them go (pixels() decodes the file again if another renderer asks); a
    // picture made in memory keeps them, as the only copy a new GL context could be given.
    bool canReleasePixels() const { return (!path_.empty() || page_) && !gpuOnly_; }
    void releasePixels() {
        if (!canReleasePixels()) return;
        pixels_ = PixelData{};
        decoded_ = false;
    }
    void replacePixels(PixelData pixels);
    // Bytes of decoded pixels held in memory right now (0 once released).
    size_t cpuBytes() const { return pixels_.rgba.capacity(); }

    // Bumped whenever the pixels change, so a renderer knows to upload again.
    uint64_t version() const { return version_; }
    bool isGpuOnly() const { return gpuOnly_; }

    // A slot where the renderer keeps its own handle (a GL texture name) and the version it has.
    struct RendererSlot {
        uint32_t handle = 0;
        uint64_t version = 0;
        uint64_t owner = 0;  // which renderer instance filled the slot
    };
    RendererSlot& rendererSlot() { return slot_; }

private:
    const PixelData& cropFromPage();
    bool placeFitsPage() const;
    // The page is no use: from now on the picture is its own file's (decoded on first use).
    void fallBackToOwnFile();
    // The file's bytes for a decode: those kept since the texture was made, or the file read
    // again (pixels let go); null, with `why`, when it cannot be read.
    std::shared_ptr<const std::vector<uint8_t>> takeFileBytes(std::string& why);

    std::string name_;
    std::filesystem::path path_;
    int width_ = 0, height_ = 0;
    PixelData pixels_;
    bool decoded_ = false;
    bool decodeFailed_ = false;
    bool decodedOnce_ = false;  // its file has been decoded (its pixels may have gone since)
    bool atlasPage_ = false;
    bool gpuOnly_ = false;
    uint64_t version_ = 1;
    RendererSlot slot_;
    std::shared_ptr<Texture2D> page_;
    Rect onPage_;  // pixels of the page
    std::filesystem::path ownFile_;  // a picture on a page: its own file
    std::shared_ptr<DecodeJob> decoding_;  // the worker's job, until pixels() takes it
    std::shared_ptr<const std::vector<uint8_t>> fileBytes_;  // read when made, until decoded
};

// Reads the pixel size from a PNG or JPEG header without decoding; false when unknown.
bool readImageSize(const std::vector<uint8_t>& bytes, int& width, int& height);
bool readImageSize(const std::filesystem::path& path, int& width, int& height);

}  // namespace engine
