#include "engine/graphics/BackgroundDecoder.h"

#ifndef __EMSCRIPTEN__
#include <deque>
#include <thread>
#include <utility>
#endif

#include "engine/graphics/ImageDecoder.h"

namespace engine {

// Meant for one call per job: the pixels and the reason are moved out, not copied.
std::optional<PixelData> DecodeJob::take(std::string& why) {
    std::unique_lock<std::mutex> hold(mutex_);
    done_.wait(hold, [this] { return finished_; });
    why = std::move(why_);
    return std::move(pixels_);
}

#ifdef __EMSCRIPTEN__

std::shared_ptr<DecodeJob> decodeInBackground(FileBytes) { return nullptr; }

bool runInBackground(std::function<void()>) { return false; }

#else

// One worker, first in first out: the pictures of a scene come back in the order it asked.
class BackgroundWorker {
public:
    static BackgroundWorker& instance() {
        static BackgroundWorker worker;
        return worker;
    }
    // The item being run is finished before the join returns; items still queued are dropped,
    // because run checks stopping_ before the queue.
    ~BackgroundWorker() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void submit(std::function<void()> work) {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            // The thread starts with the first piece of work. Checking under the mutex keeps two
            // callers from each starting one.
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
            queue_.push_back(std::move(work));
        }
        wake_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock<std::mutex> hold(mutex_);
                wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs with the mutex released, so submit never waits for a long decode.
            next();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

std::shared_ptr<DecodeJob> decodeInBackground(FileBytes bytes) {
    auto job = std::make_shared<DecodeJob>();
    // The worker holds the job weakly: a texture that has gone already wants nothing.
    BackgroundWorker::instance().submit([weak = std::weak_ptr<DecodeJob>(job), bytes = std::move(bytes)]() mutable {
        std::shared_ptr<DecodeJob> wanted = weak.lock();
        if (!wanted) return;
        std::string why;
        std::optional<PixelData> pixels = decodeImage(*bytes, &why);
        bytes.reset();  // the file's bytes go as soon as they are pixels
        if (pixels) shrinkIfOneColour(*pixels);
        {
            std::lock_guard<std::mutex> hold(wanted->mutex_);
            wanted->pixels_ = std::move(pixels);
            wanted->why_ = std::move(why);
            wanted->finished_ = true;
        }
        wanted->done_.notify_all();
    });
    return job;
}

bool runInBackground(std::function<void()> work) {
    BackgroundWorker::instance().submit(std::move(work));
    return true;
}

#endif

}  // namespace engine
