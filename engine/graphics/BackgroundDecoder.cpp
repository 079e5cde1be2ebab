#include "engine/graphics/BackgroundDecoder.h"

#ifndef __EMSCRIPTEN__
#include <deque>
#include <thread>
#include <utility>
#endif

#include "engine/graphics/ImageDecoder.h"

namespace engine {

std::optional<PixelData> DecodeJob::take(std::string& why) {
    std::unique_lock<std::mutex> hold(mutex_);
    done_.wait(hold, [this] { return finished_; });
    why = std::move(why_);
    return std::move(pixels_);
}

#ifdef __EMSCRIPTEN__

std::shared_ptr<DecodeJob> decodeInBackground(const std::filesystem::path&) { return nullptr; }

#else

// One worker, first in first out: the pictures of a scene come back in the order it asked.
class BackgroundDecoder {
public:
    static BackgroundDecoder& instance() {
        static BackgroundDecoder decoder;
        return decoder;
    }
    ~BackgroundDecoder() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    std::shared_ptr<DecodeJob> submit(const std::filesystem::path& file) {
        auto job = std::make_shared<DecodeJob>();
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
            queue_.emplace_back(job, file);
        }
        wake_.notify_one();
        return job;
    }

private:
    void run() {
        for (;;) {
            std::pair<std::shared_ptr<DecodeJob>, std::filesystem::path> next;
            {
                std::unique_lock<std::mutex> hold(mutex_);
                wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            DecodeJob& job = *next.first;
            std::string why;
            // A texture that has gone already wants nothing.
            std::optional<PixelData> pixels =
                next.first.use_count() > 1 ? decodeImageFile(next.second, &why) : std::nullopt;
            {
                std::lock_guard<std::mutex> hold(job.mutex_);
                job.pixels_ = std::move(pixels);
                job.why_ = std::move(why);
                job.finished_ = true;
            }
            job.done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::shared_ptr<DecodeJob>, std::filesystem::path>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

std::shared_ptr<DecodeJob> decodeInBackground(const std::filesystem::path& file) {
    return BackgroundDecoder::instance().submit(file);
}

#endif

}  // namespace engine
