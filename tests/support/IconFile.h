// A one-image 16 x 16 icon file in 32 bits, every pixel of one colour; the colour tells files apart.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

inline std::string SolidIconBytes(uint8_t r, uint8_t g, uint8_t b)
{
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const uint32_t body = 40 + 16 * 16 * 4 + 16 * 4;
    put(0, 2), put(1, 2), put(1, 2); // icon directory with one image
    put(16, 1), put(16, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2), put(body, 4), put(22, 4);
    put(40, 4), put(16, 4), put(32, 4), put(1, 2), put(32, 2); // header: height counts the mask too
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    for (int i = 0; i < 16 * 16; ++i)
        put(b, 1), put(g, 1), put(r, 1), put(0xff, 1);
    out.append(16 * 4, '\0'); // opaque mask
    return out;
}

} // namespace testsupport
