#include "rgba_deflate.hpp"

#include "adler32.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace framegrab::detail {
namespace {

constexpr std::size_t WINDOW = 32768;
constexpr std::size_t MAX_MATCH = 258;
constexpr std::size_t MIN_MATCH = 3;
constexpr std::size_t BLOCK_TOKENS = 1 << 16;
constexpr std::size_t STORED_MAX = 65535;
constexpr int LITLEN_SYMBOLS = 286;
constexpr int DIST_SYMBOLS = 30;
constexpr int END_OF_BLOCK = 256;

// Length symbols 257..285: the first length of each and its extra bits.
constexpr std::array<std::uint16_t, 29> LENGTH_BASE{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LENGTH_EXTRA{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbols 0..29: the first distance of each and its extra bits.
constexpr std::array<std::uint16_t, 30> DIST_BASE{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                  33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DIST_EXTRA{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code length code's lengths are written.
constexpr std::array<std::uint8_t, 19> CODE_LENGTH_ORDER{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// For every match length 0..258: its symbol's index into LENGTH_BASE.
struct LengthTable {
    std::array<std::uint8_t, MAX_MATCH + 1> index{};
    constexpr LengthTable() {
        for (int i = 0; i < 29; ++i) {
            const int last = i + 1 < 29 ? LENGTH_BASE[i + 1] - 1 : 258;
            for (int n = LENGTH_BASE[i]; n <= last && n <= 258; ++n) {
                index[n] = std::uint8_t(i);
            }
        }
        index[258] = 28;
    }
};
constexpr LengthTable LENGTHS{};

int distance_symbol(std::size_t distance) {
    int symbol = 0;
    while (symbol + 1 < DIST_SYMBOLS && DIST_BASE[symbol + 1] <= distance) {
        ++symbol;
    }
    return symbol;
}

std::uint64_t load64(const std::uint8_t *p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Bit i set when a[i] == b[i], for i < 32.
inline std::uint32_t equal_bytes32(const std::uint8_t *a, const std::uint8_t *b) {
#if defined(__SSE2__)
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 16));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16));
    return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a0, b0))) |
           std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a1, b1))) << 16;
#else
    std::uint32_t mask = 0;
    for (int i = 0; i < 32; ++i) {
        mask |= std::uint32_t(a[i] == b[i]) << i;
    }
    return mask;
#endif
}

// How many bytes from `a` equal those from `b`, at most `max`.
inline std::size_t match_length(const std::uint8_t *a, const std::uint8_t *b, std::size_t max) {
    std::size_t n = 0;
#if defined(__SSE2__)
    while (n + 16 <= max) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + n));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + n));
        const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
        if (differ != 0) {
            return n + std::size_t(__builtin_ctz(differ));
        }
        n += 16;
    }
#endif
    while (n + 8 <= max) {
        const std::uint64_t diff = load64(a + n) ^ load64(b + n);
        if (diff != 0) {
            return n + std::size_t(__builtin_ctzll(diff) / 8);
        }
        n += 8;
    }
    while (n < max && a[n] == b[n]) {
        ++n;
    }
    return n;
}

// Least significant bits first, as the stream wants; `out` has room for every byte written plus 8.
// After each put fewer than 8 bits wait, so one put takes up to 56 bits.
class BitWriter {
public:
    explicit BitWriter(std::uint8_t *out) : out_(out) {}

    void put(std::uint64_t bits, int n) {
        buffer_ |= bits << count_;
        count_ += n;
        std::memcpy(out_ + size_, &buffer_, 8);
        size_ += std::size_t(count_ >> 3);
        buffer_ >>= count_ & ~7;
        count_ &= 7;
    }
    // Pads to a whole byte.
    void align() {
        if (count_ > 0) {
            out_[size_++] = std::uint8_t(buffer_);
        }
        buffer_ = 0;
        count_ = 0;
    }
    // Room for `n` bytes written directly, after align().
    std::uint8_t *reserve(std::size_t n) {
        std::uint8_t *at = out_ + size_;
        size_ += n;
        return at;
    }
    std::size_t size() const { return size_; }

private:
    std::uint8_t *out_;
    std::size_t size_ = 0;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

// Code lengths of a Huffman code for `freq`, none longer than `limit`. Fewer than two used symbols
// get company, so the code is always complete.
void build_lengths(std::uint32_t *freq, int n, int limit, std::uint8_t *lengths) {
    int used = 0;
    for (int i = 0; i < n; ++i) {
        used += freq[i] != 0;
    }
    for (int i = 0; i < n && used < 2; ++i) {
        if (freq[i] == 0) {
            freq[i] = 1;
            ++used;
        }
    }
    std::vector<std::uint32_t> scaled(freq, freq + n);
    std::array<std::uint16_t, LITLEN_SYMBOLS> order{};
    std::array<std::uint64_t, 2 * LITLEN_SYMBOLS> weight{};
    std::array<std::uint16_t, 2 * LITLEN_SYMBOLS> parent{};
    std::array<std::uint8_t, 2 * LITLEN_SYMBOLS> depth{};
    for (;;) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            if (scaled[i] != 0) {
                order[m++] = std::uint16_t(i);
            }
        }
        std::sort(order.begin(), order.begin() + m, [&](std::uint16_t a, std::uint16_t b) {
            return scaled[a] != scaled[b] ? scaled[a] < scaled[b] : a < b;
        });
        for (int i = 0; i < m; ++i) {
            weight[i] = scaled[order[i]];
        }
        // Two queues: the sorted leaves and the internal nodes, made in increasing weight.
        int leaf = 0, inner = m, made = m;
        auto take = [&] {
            if (leaf < m && (inner >= made || weight[leaf] <= weight[inner])) {
                return leaf++;
            }
            return inner++;
        };
        while (made < 2 * m - 1) {
            const int a = take();
            const int b = take();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = std::uint16_t(made);
            ++made;
        }
        const int root = made - 1;
        depth[root] = 0;
        int longest = 0;
        for (int i = root - 1; i >= 0; --i) {
            depth[i] = std::uint8_t(depth[parent[i]] + 1);
            longest = std::max<int>(longest, depth[i]);
        }
        if (longest <= limit) {
            std::fill(lengths, lengths + n, 0);
            for (int i = 0; i < m; ++i) {
                lengths[order[i]] = depth[i];
            }
            return;
        }
        for (auto &f : scaled) {
            f = f == 0 ? 0 : std::max<std::uint32_t>(1, f >> 1);
        }
    }
}

// Canonical codes for `lengths`, bit-reversed for writing least significant bit first.
void build_codes(const std::uint8_t *lengths, int n, std::uint16_t *codes) {
    std::array<std::uint16_t, 16> count{};
    for (int i = 0; i < n; ++i) {
        ++count[lengths[i]];
    }
    count[0] = 0;
    std::array<std::uint16_t, 16> next{};
    std::uint16_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = std::uint16_t((code + count[bits - 1]) << 1);
        next[bits] = code;
    }
    for (int i = 0; i < n; ++i) {
        const int len = lengths[i];
        codes[i] = 0;
        if (len != 0) {
            std::uint16_t c = next[len]++;
            std::uint16_t reversed = 0;
            for (int b = 0; b < len; ++b) {
                reversed = std::uint16_t((reversed << 1) | (c & 1));
                c >>= 1;
            }
            codes[i] = reversed;
        }
    }
}

// A match token: its length (bits 0..8), whether it is at the up distance (bit 9) and how many
// literals come before it (bits 10 and up).
constexpr std::uint32_t UP_MATCH = 1u << 9;
constexpr int RUN_SHIFT = 10;
// Bytes kept loaded ahead of the position: the longest match and a scan of 32 bytes fit.
constexpr std::size_t LOOKAHEAD = 512;
// Scanline bytes loaded into the window at a time.
constexpr std::size_t CHUNK = std::size_t(1) << 16;
constexpr std::size_t WINDOW_BYTES = WINDOW + CHUNK + LOOKAHEAD;

// A thread's buffers, kept from one image to the next.
struct Buffers {
    std::unique_ptr<std::uint8_t[]> window{new std::uint8_t[WINDOW_BYTES]};
    std::unique_ptr<std::uint8_t[]> literals{new std::uint8_t[BLOCK_TOKENS + 32]};
    std::vector<std::uint32_t> matches;
};

// Tokenizes the scanlines as they are loaded, a chunk at a time, into a window that keeps only what the
// matches can still reach (a row back); each loaded chunk adds to the checksum while it is in cache.
class Deflater {
public:
    Deflater(const ImageView &rows, std::uint8_t *out, Buffers &buffers)
        : rows_(rows), row_bytes_(std::size_t(rows.width) * 4 + 1), size_(row_bytes_ * rows.height),
          window_(buffers.window.get()), literals_(buffers.literals.get()), matches_(buffers.matches),
          bits_(out) {
        up_ = row_bytes_;
        up_ok_ = up_ > 4 && up_ <= WINDOW;
        up_symbol_ = distance_symbol(up_);
        back_ = up_ok_ ? up_ : 4;
        matches_.reserve(BLOCK_TOKENS);
    }

    std::size_t run() {
        bits_.put(0x78, 8); // deflate, 32 KiB window
        bits_.put(0x01, 8); // no dictionary, fastest; checks the header as a multiple of 31
        std::size_t pos = 0;
        do {
            const std::size_t start = pos;
            pos = tokenize(pos);
            write_block(start, pos, pos == size_);
        } while (pos < size_);
        bits_.align();
        std::uint8_t *tail = bits_.reserve(4);
        tail[0] = std::uint8_t(adler_ >> 24);
        tail[1] = std::uint8_t(adler_ >> 16);
        tail[2] = std::uint8_t(adler_ >> 8);
        tail[3] = std::uint8_t(adler_);
        return bits_.size();
    }

private:
    // Scanline bytes [from, from + n): a zero filter byte before each row's pixels.
    void scanlines(std::size_t from, std::size_t n, std::uint8_t *to) const {
        std::size_t y = from / row_bytes_;
        std::size_t x = from % row_bytes_;
        while (n > 0) {
            if (x == 0) {
                *to++ = 0;
                --n;
                x = 1;
                continue;
            }
            const std::size_t k = std::min(n, row_bytes_ - x);
            std::memcpy(to, rows_.rgba + rows_.stride * y + (x - 1), k);
            to += k;
            n -= k;
            x += k;
            if (x == row_bytes_) {
                x = 0;
                ++y;
            }
        }
    }

    const std::uint8_t *at(std::size_t pos) const { return window_ + (pos - base_); }

    // Loads the next chunk; when it would not fit, first moves what is still reachable from `pos` to
    // the window's start.
    void refill(std::size_t pos) {
        const std::size_t n = std::min(CHUNK, size_ - loaded_);
        if (loaded_ - base_ + n > WINDOW_BYTES) {
            const std::size_t keep = pos - std::min(pos, back_);
            std::memmove(window_, at(keep), loaded_ - keep);
            base_ = keep;
        }
        std::uint8_t *to = window_ + (loaded_ - base_);
        scanlines(loaded_, n, to);
        adler_ = adler32(adler_, to, n);
        loaded_ += n;
    }

    std::size_t tokenize(std::size_t pos) {
        matches_.clear();
        literal_count_ = 0;
        run_ = 0;
        lit_freq_.fill(0);
        dist_freq_.fill(0);
        extra_bits_ = 0;
        std::size_t room = BLOCK_TOKENS;
        const std::size_t scan_from = up_ok_ ? up_ : 4;
        while (pos < size_ && room > 0) {
            if (loaded_ < size_ && loaded_ - pos < LOOKAHEAD) {
                refill(pos);
            }
            const std::uint8_t *here = at(pos);
            if (pos >= scan_from && loaded_ - pos >= 64) {
                // The next 32 bytes at once: where a match of 3 bytes or more could start among the
                // next 30 positions, and how far it runs within them.
                const std::uint32_t left = equal_bytes32(here, here - 4);
                const std::uint32_t up = up_ok_ ? equal_bytes32(here, here - up_) : 0;
                const std::uint32_t starts =
                    ((left & left >> 1 & left >> 2) | (up & up >> 1 & up >> 2)) & ((1u << 30) - 1);
                // Literals up to the first start; the match there is measured from the masks, and
                // beyond them only when it runs to their end.
                const std::size_t n = starts != 0 ? std::size_t(__builtin_ctz(starts)) : 30;
                if (n > 0) {
                    const std::size_t k = std::min(n, room);
                    std::memcpy(literals_ + literal_count_, here, 32);
                    add_literals(k);
                    pos += k;
                    room -= k;
                    if (starts == 0 || k < n || room == 0) {
                        continue;
                    }
                }
                const std::uint8_t *at_match = here + n;
                const std::size_t max = std::min(MAX_MATCH, size_ - pos);
                const std::size_t seen = 32 - n;
                std::size_t l = std::size_t(__builtin_ctzll(~std::uint64_t(left >> n)));
                if (l == seen) {
                    l += match_length(at_match + seen, at_match + seen - 4, max - seen);
                }
                std::size_t u = 0;
                if (l < max) {
                    u = std::size_t(__builtin_ctzll(~std::uint64_t(up >> n)));
                    if (u == seen) {
                        u += match_length(at_match + seen, at_match + seen - up_, max - seen);
                    }
                }
                if (u > l && u >= MIN_MATCH) {
                    add_match(u, true);
                    pos += u;
                } else {
                    add_match(l, false);
                    pos += l;
                }
                --room;
                continue;
            }
            const std::size_t max = std::min(MAX_MATCH, size_ - pos);
            const std::size_t left = pos >= 4 ? match_length(here, here - 4, max) : 0;
            std::size_t up = 0;
            if (left < max && up_ok_ && pos >= up_) {
                up = match_length(here, here - up_, max);
            }
            if (up > left && up >= MIN_MATCH) {
                add_match(up, true);
                pos += up;
            } else if (left >= MIN_MATCH) {
                add_match(left, false);
                pos += left;
            } else {
                literals_[literal_count_] = *here;
                add_literals(1);
                ++pos;
            }
            --room;
        }
        // The literals' counts from the block's literals at once, in four tables so that runs of one
        // byte do not wait on their own counts.
        std::array<std::array<std::uint32_t, 256>, 4> counts{};
        std::size_t i = 0;
        for (; i + 4 <= literal_count_; i += 4) {
            ++counts[0][literals_[i]];
            ++counts[1][literals_[i + 1]];
            ++counts[2][literals_[i + 2]];
            ++counts[3][literals_[i + 3]];
        }
        for (; i < literal_count_; ++i) {
            ++counts[0][literals_[i]];
        }
        for (int b = 0; b < 256; ++b) {
            lit_freq_[b] += counts[0][b] + counts[1][b] + counts[2][b] + counts[3][b];
        }
        ++lit_freq_[END_OF_BLOCK];
        return pos;
    }

    // Takes `n` literals already copied to the block's literals.
    [[gnu::always_inline]] void add_literals(std::size_t n) {
        literal_count_ += n;
        run_ += std::uint32_t(n);
    }

    [[gnu::always_inline]] void add_match(std::size_t length, bool up) {
        matches_.push_back(std::uint32_t(length) | (up ? UP_MATCH : 0) | run_ << RUN_SHIFT);
        run_ = 0;
        const int index = LENGTHS.index[length];
        ++lit_freq_[257 + index];
        extra_bits_ += LENGTH_EXTRA[index];
        if (up) {
            ++dist_freq_[up_symbol_];
            extra_bits_ += DIST_EXTRA[up_symbol_];
        } else {
            ++dist_freq_[3];
        }
    }

    void write_block(std::size_t start, std::size_t end, bool last) {
        std::array<std::uint8_t, LITLEN_SYMBOLS + DIST_SYMBOLS> lengths{};
        build_lengths(lit_freq_.data(), LITLEN_SYMBOLS, 15, lengths.data());
        build_lengths(dist_freq_.data(), DIST_SYMBOLS, 15, lengths.data() + LITLEN_SYMBOLS);
        int hlit = LITLEN_SYMBOLS;
        while (hlit > 257 && lengths[hlit - 1] == 0) {
            --hlit;
        }
        int hdist = DIST_SYMBOLS;
        while (hdist > 1 && lengths[LITLEN_SYMBOLS + hdist - 1] == 0) {
            --hdist;
        }
        // The code lengths of both codes as one sequence, run-length coded.
        std::array<std::uint8_t, LITLEN_SYMBOLS + DIST_SYMBOLS> sequence{};
        std::copy_n(lengths.begin(), hlit, sequence.begin());
        std::copy_n(lengths.begin() + LITLEN_SYMBOLS, hdist, sequence.begin() + hlit);
        const int total = hlit + hdist;
        runs_.clear();
        std::array<std::uint32_t, 19> run_freq{};
        auto emit = [&](int symbol, int extra) {
            runs_.push_back(std::uint16_t(symbol | (extra << 5)));
            ++run_freq[symbol];
        };
        for (int i = 0; i < total;) {
            const int value = sequence[i];
            int run = 1;
            while (i + run < total && sequence[i + run] == value) {
                ++run;
            }
            i += run;
            if (value == 0) {
                while (run >= 11) {
                    const int r = std::min(run, 138);
                    emit(18, r - 11);
                    run -= r;
                }
                if (run >= 3) {
                    emit(17, run - 3);
                    run = 0;
                }
            } else {
                emit(value, 0);
                --run;
                while (run >= 3) {
                    const int r = std::min(run, 6);
                    emit(16, r - 3);
                    run -= r;
                }
            }
            for (; run > 0; --run) {
                emit(value, 0);
            }
        }
        std::array<std::uint8_t, 19> run_lengths{};
        build_lengths(run_freq.data(), 19, 7, run_lengths.data());
        int hclen = 19;
        while (hclen > 4 && run_lengths[CODE_LENGTH_ORDER[hclen - 1]] == 0) {
            --hclen;
        }

        std::uint64_t dynamic_bits = 3 + 5 + 5 + 4 + 3 * std::uint64_t(hclen) + extra_bits_;
        for (const std::uint16_t r : runs_) {
            const int symbol = r & 31;
            dynamic_bits += run_lengths[symbol] + (symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0);
        }
        for (int i = 0; i < LITLEN_SYMBOLS; ++i) {
            dynamic_bits += std::uint64_t(lit_freq_[i]) * lengths[i];
        }
        for (int i = 0; i < DIST_SYMBOLS; ++i) {
            dynamic_bits += std::uint64_t(dist_freq_[i]) * lengths[LITLEN_SYMBOLS + i];
        }
        const std::size_t raw = end - start;
        const std::size_t pieces = std::max<std::size_t>(1, (raw + STORED_MAX - 1) / STORED_MAX);
        const std::uint64_t stored_bits = pieces * (3 + 7 + 32) + 8 * std::uint64_t(raw);
        if (stored_bits <= dynamic_bits) {
            write_stored(start, end, last);
            return;
        }

        bits_.put(last ? 1 : 0, 1);
        bits_.put(2, 2);
        bits_.put(std::uint32_t(hlit - 257), 5);
        bits_.put(std::uint32_t(hdist - 1), 5);
        bits_.put(std::uint32_t(hclen - 4), 4);
        for (int i = 0; i < hclen; ++i) {
            bits_.put(run_lengths[CODE_LENGTH_ORDER[i]], 3);
        }
        std::array<std::uint16_t, 19> run_codes{};
        build_codes(run_lengths.data(), 19, run_codes.data());
        for (const std::uint16_t r : runs_) {
            const int symbol = r & 31;
            bits_.put(run_codes[symbol], run_lengths[symbol]);
            if (symbol >= 16) {
                bits_.put(r >> 5, symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
            }
        }

        std::array<std::uint16_t, LITLEN_SYMBOLS + DIST_SYMBOLS> codes{};
        build_codes(lengths.data(), LITLEN_SYMBOLS, codes.data());
        build_codes(lengths.data() + LITLEN_SYMBOLS, DIST_SYMBOLS, codes.data() + LITLEN_SYMBOLS);
        // Each match length's whole code: length symbol, its extra bits, then the distance's code and
        // extra bits, for both distances.
        const std::uint64_t left_code = codes[LITLEN_SYMBOLS + 3];
        const int left_bits = lengths[LITLEN_SYMBOLS + 3];
        const int up_extra_bits = DIST_EXTRA[up_symbol_];
        const std::uint64_t up_code =
            codes[LITLEN_SYMBOLS + up_symbol_] | std::uint64_t(up_ - DIST_BASE[up_symbol_])
                                                     << lengths[LITLEN_SYMBOLS + up_symbol_];
        const int up_bits = lengths[LITLEN_SYMBOLS + up_symbol_] + up_extra_bits;
        std::array<std::array<std::uint64_t, MAX_MATCH + 1>, 2> match_code;
        std::array<std::array<std::uint8_t, MAX_MATCH + 1>, 2> match_bits;
        for (std::size_t length = MIN_MATCH; length <= MAX_MATCH; ++length) {
            const int index = LENGTHS.index[length];
            const int bits = lengths[257 + index] + LENGTH_EXTRA[index];
            const std::uint64_t code = codes[257 + index] | std::uint64_t(length - LENGTH_BASE[index])
                                                                << lengths[257 + index];
            match_code[0][length] = code | left_code << bits;
            match_bits[0][length] = std::uint8_t(bits + left_bits);
            match_code[1][length] = code | up_code << bits;
            match_bits[1][length] = std::uint8_t(bits + up_bits);
        }
        // A copy of the writer the stores through its byte pointer cannot touch, held in registers.
        BitWriter bits = bits_;
        const std::uint8_t *literal = literals_;
        auto put_literals = [&](std::uint32_t n) {
            for (std::uint32_t i = 0; i < n; ++i) {
                bits.put(codes[literal[i]], lengths[literal[i]]);
            }
            literal += n;
        };
        for (const std::uint32_t token : matches_) {
            put_literals(token >> RUN_SHIFT);
            const std::uint32_t length = token & 0x1FF;
            const int up = (token & UP_MATCH) != 0;
            bits.put(match_code[up][length], match_bits[up][length]);
        }
        put_literals(run_);
        bits.put(codes[END_OF_BLOCK], lengths[END_OF_BLOCK]);
        bits_ = bits;
    }

    void write_stored(std::size_t start, std::size_t end, bool last) {
        do {
            const std::size_t n = std::min(STORED_MAX, end - start);
            const bool final_piece = start + n == end;
            bits_.put(last && final_piece ? 1 : 0, 1);
            bits_.put(0, 2);
            bits_.align();
            std::uint8_t *header = bits_.reserve(4);
            header[0] = std::uint8_t(n);
            header[1] = std::uint8_t(n >> 8);
            header[2] = std::uint8_t(~n);
            header[3] = std::uint8_t(~n >> 8);
            scanlines(start, n, bits_.reserve(n));
            start += n;
        } while (start < end);
    }

    ImageView rows_;
    std::size_t row_bytes_;
    std::size_t size_;
    std::size_t up_ = 0;
    bool up_ok_ = false;
    int up_symbol_ = 0;
    // How far back the matches reach.
    std::size_t back_ = 4;
    // The window holds scanline bytes [base_, loaded_).
    std::uint8_t *window_;
    std::size_t base_ = 0;
    std::size_t loaded_ = 0;
    std::uint32_t adler_ = 1;
    // The block's literals in order, its matches, and the literals since the last match.
    std::uint8_t *literals_;
    std::size_t literal_count_ = 0;
    std::vector<std::uint32_t> &matches_;
    std::uint32_t run_ = 0;
    BitWriter bits_;
    std::vector<std::uint16_t> runs_;
    std::array<std::uint32_t, LITLEN_SYMBOLS> lit_freq_{};
    std::array<std::uint32_t, DIST_SYMBOLS> dist_freq_{};
    std::uint64_t extra_bits_ = 0;
};
} // namespace

std::size_t deflate_bound(std::size_t size) {
    // Never more than storing every block: under 6 bytes per stored piece and per block, the
    // header, the checksum, the last byte's padding and the bit writer's 8 bytes of slack.
    return size + 6 * (size / STORED_MAX + size / BLOCK_TOKENS + 2) + 2 + 4 + 1 + 8;
}

std::size_t deflate_rows(const ImageView &rows, std::uint8_t *out) {
    thread_local Buffers buffers;
    return Deflater(rows, out, buffers).run();
}

} // namespace framegrab::detail
