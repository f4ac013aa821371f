#pragma once
// One value kept in a file: open, save with a numbered backup, reload, undo, and outside changes.
#include <concepts>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <keepsake/errors.hpp>
#include <keepsake/files.hpp>
#include <keepsake/history.hpp>
#include <keepsake/title.hpp>
#include <keepsake/watch.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace keepsake {

// What a document's value offers: bytes to a value or the format's error, a value to bytes, and the
// largest file it opens.
template <typename F>
concept FileFormat = requires(std::span<const std::uint8_t> bytes, const typename F::Value &value) {
    typename F::Value;
    typename F::Error;
    { F::max_bytes } -> std::convertible_to<std::uint64_t>;
    { F::load(bytes) } -> std::same_as<std::expected<typename F::Value, typename F::Error>>;
    { F::store(value) } -> std::same_as<Bytes>;
};

// What a poll found: the file was reloaded, it changed under unsaved edits, or nothing to do.
enum class PollOutcome : std::uint8_t { Reloaded = 0, Conflict = 1, Nothing = 2 };

template <FileFormat F> class Document {
public:
    using Value = typename F::Value;
    using Error = OpenError<typename F::Error>;

    // A new, clean document without a path.
    explicit Document(Value value) : history_(value, 0), value_(std::move(value)), saved_(F::store(value_)) {}

    static std::expected<Document, Error> open(const std::filesystem::path &path) {
        auto loaded = read_and_load(path);
        if (!loaded) {
            return std::unexpected(std::move(loaded.error()));
        }
        Document document(std::move(*loaded));
        document.path_ = path;
        document.watcher_ = watch::Watcher::create(path);
        return document;
    }

    std::expected<void, SaveError> save() {
        if (!path_) {
            return std::unexpected(SaveError::no_path());
        }
        return write_to(*path_);
    }

    std::expected<void, SaveError> save_as(const std::filesystem::path &path) {
        if (auto written = write_to(path); !written) {
            return written;
        }
        path_ = path;
        watcher_ = watch::Watcher::create(path);
        return {};
    }

    // Writes the value to the path after rotating its backups; the document is clean afterwards.
    std::expected<void, SaveError> write_to(const std::filesystem::path &path) {
        Bytes bytes = F::store(value_);
        rotate_backups(path, backups_);
        if (auto written = write_atomic(path, bytes); !written) {
            return std::unexpected(SaveError::write(written.error()));
        }
        saved_ = std::move(bytes);
        commit();
        history_.mark_saved();
        return {};
    }

    std::expected<void, Error> reload() {
        if (!path_) {
            return {};
        }
        auto loaded = read_and_load(*path_);
        if (!loaded) {
            return std::unexpected(std::move(loaded.error()));
        }
        become(std::move(*loaded));
        return {};
    }

    // Drops every change since the document was opened, saved or reloaded: the value its saved bytes hold,
    // clean, with one snapshot. Fails only when the format cannot read the bytes it stored.
    std::expected<void, typename F::Error> revert() {
        auto loaded = F::load(saved_);
        if (!loaded) {
            return std::unexpected(std::move(loaded.error()));
        }
        become(std::move(*loaded));
        return {};
    }

    // A pending change becomes a history snapshot.
    void commit() {
        if (pending_) {
            history_.checkpoint(value_);
            pending_ = false;
        }
    }

    bool undo() {
        commit();
        if (auto snapshot = history_.undo()) {
            value_ = std::move(*snapshot);
            return true;
        }
        return false;
    }

    bool redo() {
        if (auto snapshot = history_.redo()) {
            value_ = std::move(*snapshot);
            return true;
        }
        return false;
    }

    // Once per frame: reload an outside change silently when clean, report it when dirty.
    PollOutcome poll() {
        if (!watcher_ || !watcher_->take() || !path_) {
            return PollOutcome::Nothing;
        }
        auto bytes = read_file(*path_, F::max_bytes);
        if (!bytes || *bytes == saved_) {
            return PollOutcome::Nothing; // unreadable, or our own save
        }
        if (dirty()) {
            return PollOutcome::Conflict;
        }
        auto loaded = F::load(*bytes);
        if (!loaded) {
            return PollOutcome::Nothing;
        }
        become(std::move(*loaded));
        return PollOutcome::Reloaded;
    }

    std::string title(std::string_view application) const { return title_text(dirty(), path_, application); }
    std::filesystem::path dialog_directory() const { return keepsake::dialog_directory(path_); }

    bool dirty() const { return pending_ || !history_.saved() || *history_.saved() != history_.current(); }

    Value &value() { return value_; }
    const Value &value() const { return value_; }
    // The editor marks a change here and calls commit when it is complete.
    void set_pending() { pending_ = true; }
    bool pending() const { return pending_; }
    const Bytes &saved() const { return saved_; }
    const std::optional<std::filesystem::path> &path() const { return path_; }
    const history::History<Value> &history() const { return history_; }
    bool watching() const { return watcher_.has_value(); }
    std::size_t backups() const { return backups_; }

private:
    static std::expected<Value, Error> read_and_load(const std::filesystem::path &path) {
        auto bytes = read_file(path, F::max_bytes);
        if (!bytes) {
            return std::unexpected(Error::read(bytes.error()));
        }
        auto loaded = F::load(*bytes);
        if (!loaded) {
            return std::unexpected(Error::load(std::move(loaded.error())));
        }
        return std::move(*loaded);
    }

    // The loaded value replaces everything: clean, one snapshot.
    void become(Value loaded) {
        saved_ = F::store(loaded);
        history_.reset(loaded);
        value_ = std::move(loaded);
        pending_ = false;
    }

    history::History<Value> history_;
    std::optional<watch::Watcher> watcher_;
    Value value_;
    Bytes saved_;
    std::optional<std::filesystem::path> path_;
    std::size_t backups_ = 1;
    bool pending_ = false;
};

} // namespace keepsake
