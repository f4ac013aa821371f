#include <gpu/driver_warmup.hpp>

#include <memory>
#include <system_error>
#include <utility>

#include <gpu/device.hpp>
#include <gpu/instance.hpp>

namespace gpu {

DriverWarmup::DriverWarmup() try {
    thread_ = std::thread([this] {
        std::unique_ptr<std::pair<Device, Queue>> device;
        {
            const Environment environment = Environment::read();
            const Instance instance(InstanceDescriptor::from_env(environment));
            if (auto adapter = select_adapter(instance, environment, {})) {
                if (auto made = adapter->request_device({.replay_threads = 1})) {
                    device = std::make_unique<std::pair<Device, Queue>>(std::move(*made));
                }
            }
        }
        std::unique_lock lock(mutex_);
        loaded_ = true;
        changed_.notify_all();
        // The device lives until the end so that the driver stays loaded while windows are made.
        changed_.wait(lock, [this] { return ending_; });
        lock.unlock();
        device.reset();
    });
} catch (const std::system_error &) {
    loaded_ = true; // no thread to be had: the window loads the driver itself
}

DriverWarmup::~DriverWarmup() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void DriverWarmup::wait_until_loaded() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return loaded_; });
}

} // namespace gpu
