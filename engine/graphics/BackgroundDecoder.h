#pragma once
// Decodes picture files on a worker thread, so a scene's pictures are decoded while the scene
// is being built and faded in rather than inside the frame that first draws them. A texture
// hands over its file's bytes, read once when it was made (Texture2D::decodeInBackground), so
// the worker opens no file; the texture takes the pixels back
// the first time it is asked for them, waiting then if the worker has not finished: what is
// drawn never depends on the worker's timing. Only the decoding runs on the worker; logging,
// the texture's state and all GL work stay on the main thread.
//
// Builds without threads (the web edition) decode on first use, as before.
//
// The same worker takes other work a scene can have done ahead, in the same first-in-first-out
// order (runInBackground): reading and parsing skeleton files.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace engine {

class DecodeJob;
using FileBytes = std::shared_ptr<const std::vector<uint8_t>>;
std::shared_ptr<DecodeJob> decodeInBackground(FileBytes bytes);

class DecodeJob {
public:
    // Waits for the worker; nullopt (with `why`) when the file could not be decoded.
    std::optional<PixelData> take(std::string& why);

private:
    friend std::shared_ptr<DecodeJob> decodeInBackground(FileBytes bytes);
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::optional<PixelData> pixels_;
    std::string why_;
};

// Queues a picture file's bytes for decoding; null when this build has no worker. The worker
// shares the bytes until it is done with them.
std::shared_ptr<DecodeJob> decodeInBackground(FileBytes bytes);

// Queues `work` for the worker; false (and nothing run) when this build has no worker. The work
// must touch nothing the main thread uses unguarded; log lines it writes need a ThreadLogCapture.
bool runInBackground(std::function<void()> work);

}  // namespace engine
