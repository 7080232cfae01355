#pragma once

// Fixed-size integers in a byte buffer, in little-endian order (the data files' headers and
// records, the index nodes, bitmaps and icons) or big-endian order (the memo blocks' headers,
// an index node's record and child numbers). The caller has checked that the bytes are there.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace velk {

template<typename Byte>
concept ByteType = sizeof(Byte) == 1 && std::is_integral_v<Byte>;

namespace endian_detail {
template<ByteType Byte>
constexpr std::uint32_t At(const Byte* bytes, int index)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index]));
}
} // namespace endian_detail

template<ByteType Byte>
constexpr std::uint16_t ReadLittle16(const Byte* at)
{
    return static_cast<std::uint16_t>(endian_detail::At(at, 0) | endian_detail::At(at, 1) << 8);
}

template<ByteType Byte>
constexpr std::uint32_t ReadLittle32(const Byte* at)
{
    using endian_detail::At;
    return At(at, 0) | At(at, 1) << 8 | At(at, 2) << 16 | At(at, 3) << 24;
}

// The first `count` bytes as a little-endian number: the binary fields' 4- and 8-byte integers
// and doubles. Only the first 8 bytes count when there are more.
template<ByteType Byte>
constexpr std::uint64_t ReadLittle64(const Byte* at, std::size_t count = 8)
{
    std::uint64_t value = 0;
    for (std::size_t i = count < 8 ? count : 8; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

template<ByteType Byte>
constexpr std::uint32_t ReadBig32(const Byte* at)
{
    using endian_detail::At;
    return At(at, 0) << 24 | At(at, 1) << 16 | At(at, 2) << 8 | At(at, 3);
}

template<ByteType Byte>
constexpr void WriteLittle16(Byte* at, std::uint16_t value)
{
    at[0] = static_cast<Byte>(value & 0xFF);
    at[1] = static_cast<Byte>(value >> 8);
}

template<ByteType Byte>
constexpr void WriteLittle32(Byte* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<Byte>((value >> (8 * i)) & 0xFF);
}

template<ByteType Byte>
constexpr void WriteBig32(Byte* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<Byte>((value >> (24 - 8 * i)) & 0xFF);
}

} // namespace velk
