#pragma once
// Every document the generator writes: the shared base and the fifteen fighter documents, with their
// paths relative to the character directory.
#include <string>
#include <vector>

namespace fightergen {

struct Output {
    std::string path; // relative to pose-gallery/characters
    std::string text;
};

std::vector<Output> catalogue();

} // namespace fightergen
