// PNG files of RGBA pixels: the chunks written here, the pixel data compressed by rgba_deflate, the
// whole file written with a few plain writes on a file descriptor so that every failed write is seen.
#include "rgba_deflate.hpp"

#include <framegrab/framegrab.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <zlib.h>

namespace framegrab {
namespace {

// The largest width or height a PNG file can hold.
constexpr std::uint32_t PNG_MAX_SIDE = 0x7FFFFFFF;
// Each IDAT chunk holds at most this much of the stream.
constexpr std::size_t IDAT_MAX = std::size_t(1) << 30;
// Buffers kept by a thread from one frame to the next while no larger than this.
constexpr std::size_t KEPT_MAX = std::size_t(64) << 20;

// A buffer that keeps its memory between frames of one thread, without clearing it.
struct Scratch {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;

    std::uint8_t *get(std::size_t size) {
        if (size > capacity) {
            bytes.reset(new std::uint8_t[size]);
            capacity = size;
        }
        return bytes.get();
    }
    void trim() {
        if (capacity > KEPT_MAX) {
            bytes.reset();
            capacity = 0;
        }
    }
};

void put32(std::uint8_t *at, std::uint32_t value) {
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

// The CRC of a chunk's type and data.
std::uint32_t chunk_crc(const char *type, const std::uint8_t *data, std::size_t size) {
    const uLong crc = crc32_z(0, reinterpret_cast<const Bytef *>(type), 4);
    // crc32_z gives 0 for no data at all, whatever the CRC so far.
    return std::uint32_t(size == 0 ? crc : crc32_z(crc, data, size));
}

// Writes all of `data`; on failure returns the error's text.
const char *write_all(int fd, const std::uint8_t *data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? std::strerror(errno) : "nothing was written";
        }
        data += n;
        size -= std::size_t(n);
    }
    return nullptr;
}

// The file: signature, IHDR, the stream in IDAT chunks, IEND.
const char *write_file(int fd, std::uint32_t width, std::uint32_t height, const std::uint8_t *stream,
                       std::size_t size) {
    static constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<std::uint8_t, 8 + 25 + 8> head{};
    std::memcpy(head.data(), SIGNATURE, 8);
    put32(head.data() + 8, 13);
    std::memcpy(head.data() + 12, "IHDR", 4);
    put32(head.data() + 16, width);
    put32(head.data() + 20, height);
    head[24] = 8; // bits per channel
    head[25] = 6; // RGBA
    head[26] = 0; // deflate
    head[27] = 0; // adaptive filters, each row's named by its first byte
    head[28] = 0; // not interlaced
    put32(head.data() + 29, chunk_crc("IHDR", head.data() + 16, 13));
    std::size_t head_size = 33;
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(IDAT_MAX, size - done);
        put32(head.data() + head_size, std::uint32_t(n));
        std::memcpy(head.data() + head_size + 4, "IDAT", 4);
        if (const char *failed = write_all(fd, head.data(), head_size + 8)) {
            return failed;
        }
        if (const char *failed = write_all(fd, stream + done, n)) {
            return failed;
        }
        std::uint8_t tail[4 + 12];
        put32(tail, chunk_crc("IDAT", stream + done, n));
        done += n;
        std::size_t tail_size = 4;
        if (done == size) {
            put32(tail + 4, 0);
            std::memcpy(tail + 8, "IEND", 4);
            put32(tail + 12, chunk_crc("IEND", nullptr, 0));
            tail_size = 16;
        }
        if (const char *failed = write_all(fd, tail, tail_size)) {
            return failed;
        }
        head_size = 0;
    } while (done < size);
    return nullptr;
}

// Why a width x height image cannot be written, if it cannot; else its scanlines' size (a filter byte
// before each row) in `scanline_size`.
std::optional<Error> size_failure(std::uint32_t width, std::uint32_t height, std::size_t &scanline_size) {
    if (width == 0 || height == 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE) {
        return Error::encode(fmt::format("a {}x{} image cannot be a PNG file", width, height));
    }
    if (__builtin_mul_overflow(std::size_t(width) * 4 + 1, std::size_t(height), &scanline_size)) {
        return Error::encode(fmt::format("a {}x{} image is too large", width, height));
    }
    return std::nullopt;
}

} // namespace

std::expected<void, Error> write_png(const ImageView &image, const std::filesystem::path &path) {
    std::size_t scanline_size = 0;
    if (auto failure = size_failure(image.width, image.height, scanline_size)) {
        return std::unexpected(std::move(*failure));
    }
    if (image.stride < std::size_t(image.width) * 4 || image.rgba == nullptr) {
        return std::unexpected(Error::encode(
            fmt::format("rows {} bytes apart for a {}x{} image", image.stride, image.width, image.height)));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(Error::write(path, std::strerror(errno)));
    }
    thread_local Scratch stream;
    std::uint8_t *out = stream.get(detail::deflate_bound(scanline_size));
    const std::size_t size = detail::deflate_rows(image, out);
    const char *failed = write_file(fd, image.width, image.height, out, size);
    stream.trim();
    std::string message = failed != nullptr ? failed : "";
    if (::close(fd) != 0 && failed == nullptr) {
        message = std::strerror(errno);
        failed = "";
    }
    if (failed != nullptr) {
        return std::unexpected(Error::encode(message));
    }
    return {};
}

std::expected<void, Error> write_png(const Image &image, const std::filesystem::path &path) {
    std::size_t scanline_size = 0;
    if (auto failure = size_failure(image.width, image.height, scanline_size)) {
        return std::unexpected(std::move(*failure));
    }
    // No overflow: the scanlines are larger.
    const std::size_t packed = std::size_t(image.width) * 4;
    if (image.rgba.size() != packed * image.height) {
        return std::unexpected(Error::encode(fmt::format("{} bytes of pixels for a {}x{} image",
                                                         image.rgba.size(), image.width, image.height)));
    }
    return write_png(ImageView{image.width, image.height, packed, image.rgba.data()}, path);
}

} // namespace framegrab
