#pragma once
#include <cstdint>

// 32-bit game arithmetic wraps around as the stored data always has; in C++ a signed overflow
// would be undefined, so the wrap is made explicit here.
inline int WrapInt32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int WrapAdd(int a, int b) { return WrapInt32(int64_t{a} + b); }
inline int WrapMul(int a, int b) { return WrapInt32(int64_t{a} * b); }
