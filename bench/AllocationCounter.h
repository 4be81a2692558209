#pragma once

#include <cstdint>

namespace varnek::bench {

// Heap allocations made through operator new since the program started.
std::uint64_t allocationCount();

}  // namespace varnek::bench
