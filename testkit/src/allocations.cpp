// The global operator new and delete of the programs that use testkit::allocations: this file's object
// is linked only into those. Every form is replaced, so that no allocation of the library's own forms
// is released through these (or the other way round).
#include <testkit/allocations.hpp>

#include <cstdlib>
#include <new>

namespace testkit::allocations {
namespace {

// Function-local, so that no other file refers to a thread_local variable across files.
struct Tally {
    std::size_t count = 0;
    std::size_t largest = 0;
};
Tally &tally() {
    thread_local Tally t;
    return t;
}

void *take(std::size_t size, std::size_t alignment) noexcept {
    Tally &t = tally();
    ++t.count;
    if (size > t.largest) {
        t.largest = size;
    }
    if (size == 0) {
        size = 1;
    }
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void *take_or_throw(std::size_t size, std::size_t alignment) {
    if (void *p = take(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

std::size_t count() {
    return tally().count;
}
std::size_t largest() {
    return tally().largest;
}
void reset_largest() {
    tally().largest = 0;
}

} // namespace testkit::allocations

using testkit::allocations::take;
using testkit::allocations::take_or_throw;

// free() pairs with the malloc() above; the compiler cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size) {
    return take_or_throw(size, 0);
}
void *operator new[](std::size_t size) {
    return take_or_throw(size, 0);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return take(size, 0);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return take(size, 0);
}
void *operator new(std::size_t size, std::align_val_t alignment) {
    return take_or_throw(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment) {
    return take_or_throw(size, static_cast<std::size_t>(alignment));
}
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return take(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return take(size, static_cast<std::size_t>(alignment));
}

void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(p);
}
