// pipe_watchdog.h: keeps a test that opens named pipes from hanging for ever. Should the code under
// test still be waiting when the watchdog's time is up, the watchdog opens the writing end of each
// pipe again and again, which lets a waiting open go on, and the test learns that it had to.
#pragma once
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

class PipeWatchdog {
  public:
    explicit PipeWatchdog(std::vector<std::string> pipes)
        : pipes_(std::move(pipes)), thread_([this] { Watch(); }) {}
    ~PipeWatchdog() { Stop(); }

    // Ends the watch; true when the code under test had to be let go.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

  private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) return;
        fired_ = true;
        while (!done_) {
            for (const std::string& pipe : pipes_) {
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
        }
    }

    std::vector<std::string> pipes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

} // namespace testing_support
