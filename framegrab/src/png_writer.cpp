// PNG files through libpng with our own 8192-byte buffered writer on a file descriptor, so every
// failed write, the end chunk's and the last flush's included, is seen.
#include <framegrab/framegrab.hpp>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <png.h>
#include <unistd.h>

namespace framegrab {
namespace {

struct Sink {
    int fd = -1;
    std::size_t used = 0;
    unsigned char buffer[8192];
    char message[256] = {};
};

void set_message(Sink &sink, const char *text) {
    std::snprintf(sink.message, sizeof sink.message, "%s", text);
}

bool drain(Sink &sink) {
    std::size_t done = 0;
    while (done < sink.used) {
        const ssize_t n = ::write(sink.fd, sink.buffer + done, sink.used - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            set_message(sink, n < 0 ? std::strerror(errno) : "nothing was written");
            return false;
        }
        done += std::size_t(n);
    }
    sink.used = 0;
    return true;
}

void write_data(png_structp png, png_bytep data, png_size_t length) {
    auto &sink = *static_cast<Sink *>(png_get_io_ptr(png));
    while (length > 0) {
        const std::size_t room = sizeof sink.buffer - sink.used;
        const std::size_t n = length < room ? length : room;
        std::memcpy(sink.buffer + sink.used, data, n);
        sink.used += n;
        data += n;
        length -= n;
        if (sink.used == sizeof sink.buffer && !drain(sink)) {
            png_error(png, sink.message);
        }
    }
}

void flush_data(png_structp png) {
    auto &sink = *static_cast<Sink *>(png_get_io_ptr(png));
    if (!drain(sink)) {
        png_error(png, sink.message);
    }
}

[[noreturn]] void on_error(png_structp png, png_const_charp text) {
    auto &sink = *static_cast<Sink *>(png_get_error_ptr(png));
    if (text != sink.message) {
        set_message(sink, text);
    }
    std::longjmp(png_jmpbuf(png), 1);
}

void on_warning(png_structp, png_const_charp) {}

// Only trivially destructible state lives here: libpng leaves through longjmp.
bool encode(Sink &sink, const std::uint8_t *rgba, std::uint32_t width, std::uint32_t height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
    if (png == nullptr) {
        set_message(sink, "cannot create the encoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        set_message(sink, "cannot create the encoder");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, write_data, flush_data);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Capture writes thousands of frames: fast deflate and one fixed filter.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const std::size_t stride = std::size_t(width) * 4;
    for (std::uint32_t y = 0; y < height; ++y) {
        png_write_row(png, rgba + stride * y);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::expected<void, Error> write_png(const Image &image, const std::filesystem::path &path) {
    const std::size_t expected_size = std::size_t(image.width) * image.height * 4;
    if (image.rgba.size() != expected_size) {
        return std::unexpected(Error::encode(fmt::format("{} bytes of pixels for a {}x{} image",
                                                         image.rgba.size(), image.width, image.height)));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(Error::write(path, std::strerror(errno)));
    }
    auto sink = std::make_unique<Sink>();
    sink->fd = fd;
    bool ok = encode(*sink, image.rgba.data(), image.width, image.height) && drain(*sink);
    if (::close(fd) != 0 && ok) {
        set_message(*sink, std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        return std::unexpected(Error::encode(sink->message));
    }
    return {};
}

} // namespace framegrab
