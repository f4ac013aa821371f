/*
 * Decodes a sound file into mono float frames at 44100 Hz and shares them through the caller's
 * cache. load_sample checks the opened descriptor, wraps it in a buffered stream and lets
 * libsndfile read that stream through the callbacks, then libsamplerate converts the rate if it
 * differs. System failures are reported as OpenAudioFile, and refused or undecodable content as
 * DecodeAudioFile.
 */
#include <tunesmith/synth/note_tables.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include <samplerate.h>
#include <sndfile.h>

namespace tunesmith::track::player {

namespace {

constexpr int target_rate = 44100;
constexpr std::size_t read_buffer_bytes = 8192;
constexpr sf_count_t frames_per_read = 4096;
// The largest sound file read: about 25 minutes of 16-bit stereo at 44100 Hz.
constexpr std::uint64_t max_file_bytes = std::uint64_t{256} << 20;

// unique_ptr does not call its deleter for a null pointer, so neither closer needs a null test.
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct SndCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndFile = std::unique_ptr<SNDFILE, SndCloser>;

// The decoder reads through the buffered stream.
sf_count_t file_length(void *user) {
    // Measures by seeking to the end, then returns to the old position so that the decoder's next
    // read continues where it was.
    auto *file = static_cast<std::FILE *>(user);
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end;
}
sf_count_t file_seek(sf_count_t offset, int whence, void *user) {
    auto *file = static_cast<std::FILE *>(user);
    if (std::fseek(file, static_cast<long>(offset), whence) != 0) {
        return -1;
    }
    return std::ftell(file);
}
sf_count_t file_read(void *ptr, sf_count_t count, void *user) {
    return static_cast<sf_count_t>(
        std::fread(ptr, 1, static_cast<std::size_t>(count), static_cast<std::FILE *>(user)));
}
// The stream is opened for reading only, so this callback just reports that no bytes were written.
sf_count_t file_write(const void *, sf_count_t, void *) {
    return 0;
}
sf_count_t file_tell(void *user) {
    return std::ftell(static_cast<std::FILE *>(user));
}

PlayerError decode_error(const std::filesystem::path &path, std::string message) {
    return PlayerError(PlayerError::DecodeAudioFile{path, std::move(message)});
}

std::expected<std::vector<float>, std::string> to_target_rate(std::vector<float> mono, int rate) {
    if (rate == target_rate || mono.empty()) {
        return mono;
    }
    const double ratio = static_cast<double>(target_rate) / static_cast<double>(rate);
    // The 16 extra frames leave room for rounding in the converter: 1000 frames at 22050 Hz have a
    // ratio of 2 and get 2016 slots.
    const double out_frames = static_cast<double>(mono.size()) * ratio + 16.0;
    // A very low sample rate in the header multiplies the length: 100000 frames at 1 Hz would
    // become 4.41e9. The test comes before the cast and the allocation.
    if (out_frames > 1e9) {
        return std::unexpected(std::string("the resampled sound is too long"));
    }
    std::vector<float> out(static_cast<std::size_t>(out_frames));
    SRC_DATA data{};
    data.data_in = mono.data();
    data.input_frames = static_cast<long>(mono.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    if (const int failed = src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1); failed != 0) {
        return std::unexpected(std::string(src_strerror(failed)));
    }
    // Cuts the buffer to the frames really produced; the unused slots would otherwise play as
    // silence at the end.
    out.resize(static_cast<std::size_t>(data.output_frames_gen));
    return out;
}

} // namespace

std::expected<std::shared_ptr<const std::vector<float>>, PlayerError>
load_sample(const std::filesystem::path &path, SampleCache &cache) {
    // The key is the path as written, so two spellings of one file have separate entries. A hit
    // returns without touching the file, so later changes to it are not seen.
    const std::string key = path.string();
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    // Non-blocking, so that a FIFO without a writer is refused at once instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(
            PlayerError(PlayerError::OpenAudioFile{path, std::error_code(errno, std::generic_category())}));
    }
    // For use only while this function still owns the descriptor. Callers build the error first,
    // so errno is read before close can change it.
    const auto refuse = [fd](PlayerError error) {
        ::close(fd);
        return std::unexpected(std::move(error));
    };
    struct stat status {};
    // Checking the descriptor and not the path means the tests apply to the very file that is
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        return refuse(
            PlayerError(PlayerError::OpenAudioFile{path, std::error_code(errno, std::generic_category())}));
    }
    if (S_ISDIR(status.st_mode)) {
        return refuse(
            PlayerError(PlayerError::OpenAudioFile{path, std::make_error_code(std::errc::is_a_directory)}));
    }
    if (!S_ISREG(status.st_mode)) {
        return refuse(decode_error(path, "not a regular file"));
    }
    if (static_cast<std::uint64_t>(status.st_size) > max_file_bytes) {
        return refuse(decode_error(path, fmt::format("larger than {} bytes", max_file_bytes)));
    }
    // On success the stream owns the descriptor and closes it. On failure it is still ours, and
    // errno is saved before close can overwrite it.
    File file(::fdopen(fd, "rb"));
    if (!file) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(
            PlayerError(PlayerError::OpenAudioFile{path, std::error_code(error, std::generic_category())}));
    }
    // The buffer size has to be set before any other operation on the stream.
    std::setvbuf(file.get(), nullptr, _IOFBF, read_buffer_bytes);

    SF_VIRTUAL_IO io{file_length, file_seek, file_read, file_write, file_tell};
    SF_INFO info{};
    // Declared after file and so destroyed before it, because the decoder uses the stream until it
    // is closed.
    SndFile sound(sf_open_virtual(&io, SFM_READ, &info, file.get()));
    if (!sound) {
        // There is no handle after a failed open, so the message is asked for with a null one.
        return std::unexpected(decode_error(path, sf_strerror(nullptr)));
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        return std::unexpected(decode_error(path, "the file has no channels or no sample rate"));
    }
    // Frames are read in chunks, so a header's frame count never sizes an allocation.
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> chunk(static_cast<std::size_t>(frames_per_read) * channels);
    std::vector<float> mono;
    for (;;) {
        const sf_count_t got = sf_readf_float(sound.get(), chunk.data(), frames_per_read);
        if (got <= 0) {
            break;
        }
        for (sf_count_t frame = 0; frame < got; ++frame) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) {
                sum += chunk[static_cast<std::size_t>(frame) * channels + c];
            }
            // Averaging keeps the level within that of the channels: 0.5 and -0.1 give 0.2.
            mono.push_back(sum / static_cast<float>(channels));
        }
    }
    // The loop stops the same way at the end of the file and on a read error, so the two are told
    // apart here. Frames decoded before an error are dropped.
    if (const int failed = sf_error(sound.get()); failed != SF_ERR_NO_ERROR) {
        return std::unexpected(decode_error(path, sf_error_number(failed)));
    }
    auto converted = to_target_rate(std::move(mono), info.samplerate);
    if (!converted) {
        return std::unexpected(decode_error(path, std::move(converted.error())));
    }
    auto shared = std::make_shared<const std::vector<float>>(std::move(*converted));
    // Only a finished result is stored, so a file that failed is tried again on the next call.
    cache.insert_or_assign(key, shared);
    return shared;
}

} // namespace tunesmith::track::player
