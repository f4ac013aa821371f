#pragma once
// Makes file writes fail while it lives, even for root: writes past a file size limit fail with EFBIG.
#include <cstdint>
#include <sys/resource.h>

namespace testkit {

// Lowers this process's soft file size limit to `bytes` (writes past it fail, SIGXFSZ ignored) and puts
// the limit and the signal's handler back when it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = nullptr;
};

} // namespace testkit
