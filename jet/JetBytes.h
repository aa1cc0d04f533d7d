/*
 * Builds and splits numbers one byte at a time with shifts, so the result depends neither on the
 * machine's own byte order nor on the alignment of p; the caller provides room for the full width.
 */
#pragma once
// Little-endian numbers in a page, the byte order of every number in a Jet file.

#include <cstdint>
#include <cstring>

namespace korv::jet {

inline void put8(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
}
inline void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put24(std::uint8_t* p, std::uint32_t v) {
    put16(p, v & 0xffff);
    p[2] = static_cast<std::uint8_t>(v >> 16);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}
// Copies the bit pattern instead of converting the value, then stores the low half first: 1.0 ends
// in the bytes f0 3f.
inline void putDouble(std::uint8_t* p, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(p, static_cast<std::uint32_t>(bits));
    put32(p + 4, static_cast<std::uint32_t>(bits >> 32));
}

inline unsigned get16(const std::uint8_t* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}
inline std::uint32_t get24(const std::uint8_t* p) {
    return get16(p) | std::uint32_t(p[2]) << 16;
}
inline std::uint32_t get32(const std::uint8_t* p) {
    return get16(p) | std::uint32_t(get16(p + 2)) << 16;
}

} // namespace korv::jet
