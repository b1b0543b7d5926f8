#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32 (the polynomial of zlib, PNG and Ethernet, reflected, 0xEDB88320),
// computed here so that every host, the web page's included, has the same one
// without a library. `crc` carries a running value from one call to the next;
// start with 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
