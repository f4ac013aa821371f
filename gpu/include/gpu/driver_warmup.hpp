#pragma once
// Loading the OpenGL driver ahead of a window: a thread of its own makes a headless device (which loads
// and starts the driver and its compiler) and keeps it until the warm-up is destroyed, so that a window's
// context made meanwhile on another thread finds the driver's libraries loaded. Nothing is reported:
// a device that cannot be made here leaves the window to report its own failure.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gpu {

class DriverWarmup {
public:
    DriverWarmup();
    ~DriverWarmup();
    DriverWarmup(const DriverWarmup &) = delete;
    DriverWarmup &operator=(const DriverWarmup &) = delete;

    // Blocks until the warm-up's device is made or has failed.
    void wait_until_loaded();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool loaded_ = false;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace gpu
