// ".bmp" files written byte by byte, true to their header or lying about it, every pixel of one colour.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

struct BitmapFile {
    int32_t width = 8;
    int32_t height = 8; // negative: the top row first
    uint16_t bitsPerPixel = 24;
    uint32_t headerSize = 40; // 12 for the oldest header
    uint32_t compression = 0;
    uint16_t planes = 1;
    uint32_t coloursUsed = 0;
    int64_t colourEntries = -1; // colour table entries written; -1: what the depth needs
    int64_t pixelOffset = -1;   // -1: right after the colour table
    int64_t pixelBytes = -1;    // -1: as many as the rows need
    uint32_t sizeImage = 0;
    std::string data; // the pixel data itself, when given (compressed rows)
    uint8_t r = 10, g = 20, b = 30;
};

// The file; paletted pixels name entry 0, which holds the colour.
inline std::string BitmapBytes(const BitmapFile& f)
{
    std::string out;
    auto put = [&out](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const bool core = f.headerSize == 12;
    const int64_t entries = f.colourEntries >= 0 ? f.colourEntries
                            : f.bitsPerPixel <= 8 ? (f.coloursUsed ? f.coloursUsed : 1u << f.bitsPerPixel)
                                                  : 0;
    const int64_t tableEnd = 14 + f.headerSize + entries * (core ? 3 : 4);
    const int64_t rows = f.height < 0 ? -static_cast<int64_t>(f.height) : f.height;
    const int64_t stride = (static_cast<int64_t>(f.width) * f.bitsPerPixel + 31) / 32 * 4;
    const int64_t pixelBytes = !f.data.empty()   ? static_cast<int64_t>(f.data.size())
                               : f.pixelBytes >= 0 ? f.pixelBytes
                               : stride > 0 && rows > 0 ? stride * rows
                                                        : 0;
    const int64_t offset = f.pixelOffset >= 0 ? f.pixelOffset : tableEnd;

    out += "BM";
    put(static_cast<uint64_t>(tableEnd + pixelBytes), 4);
    put(0, 4);
    put(static_cast<uint64_t>(offset), 4);
    put(f.headerSize, 4);
    if (core) {
        put(static_cast<uint32_t>(f.width), 2), put(static_cast<uint32_t>(f.height), 2);
        put(f.planes, 2), put(f.bitsPerPixel, 2);
    } else {
        put(static_cast<uint32_t>(f.width), 4), put(static_cast<uint32_t>(f.height), 4);
        put(f.planes, 2), put(f.bitsPerPixel, 2);
        put(f.compression, 4), put(f.sizeImage, 4), put(2835, 4), put(2835, 4), put(f.coloursUsed, 4), put(0, 4);
        out.append(f.headerSize > 40 ? f.headerSize - 40 : 0, '\0');
    }
    for (int64_t i = 0; i < entries; ++i) {
        put(f.b, 1), put(f.g, 1), put(f.r, 1);
        if (!core)
            put(0, 1);
    }
    // Direct colours repeat blue, green, red (and a fourth byte); an index of 0 everywhere names the colour.
    const uint8_t pattern[4] = {f.b, f.g, f.r, 0};
    const int64_t bytesPerPixel = f.bitsPerPixel / 8;
    if (!f.data.empty())
        return out + f.data;
    for (int64_t i = 0; i < pixelBytes; ++i) {
        const int64_t inRow = stride > 0 ? i % stride : 0;
        out.push_back(f.bitsPerPixel >= 24 && inRow < f.width * bytesPerPixel
                          ? static_cast<char>(pattern[inRow % bytesPerPixel])
                          : '\0');
    }
    return out;
}

// A 118-byte answer whose header claims 30000 x 30000 pixels of 32 bits.
inline std::string OversizedBitmapBytes()
{
    BitmapFile f;
    f.width = f.height = 30000;
    f.bitsPerPixel = 32;
    f.pixelBytes = 64;
    return BitmapBytes(f);
}

} // namespace testsupport
