// An image list of one picture size whose pictures are found by string keys.
#pragma once

#include "platform/Handle.h"
#include "platform/Picture.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ImageList {
public:
    // An empty list of cx x cy images (32-bit colour with a mask). The Windows list behind it is made when it is
    // first asked for, with every picture added so far: a list that only finds pictures by key never pays for it.
    ImageList(int cx, int cy);
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // Appends the picture under the key, scaled to the list's size.
    // Error 35602 when the key is present, 481 when there is no picture.
    void Add(std::wstring_view key, const PicturePtr& picture);
    // Error 35601 when the key is absent; the images after it move up one place.
    void Remove(std::wstring_view key);
    // Removes every picture.
    void Clear();
    // Room for `count` pictures, made at once, so that adding them copies no picture added before; on an
    // empty list only (elsewhere nothing). The Windows list is a new one then: bind the list afterwards.
    void Reserve(int count);
    // The picture as it was added; error 35601 when the key is absent.
    [[nodiscard]] PicturePtr Picture(std::wstring_view key) const;

    [[nodiscard]] int Count() const noexcept { return static_cast<int>(m_keys.size()); }
    // The image's place in the Windows list (from 0), or -1 when the key is absent.
    [[nodiscard]] int IndexOf(std::wstring_view key) const noexcept;
    // The Windows list, made now when it was never asked for; error 7 when it cannot be made, 481 for a picture
    // that it cannot take.
    [[nodiscard]] HIMAGELIST Handle() const;
    [[nodiscard]] int ImageWidth() const noexcept { return m_cx; }
    [[nodiscard]] int ImageHeight() const noexcept { return m_cy; }

private:
    struct Entry {
        std::wstring key;
        PicturePtr picture;
    };

    // Appends a picture to the Windows list; its place there, or -1.
    [[nodiscard]] int Append(HIMAGELIST list, const PicturePtr& picture) const;

    int m_cx;
    int m_cy;
    mutable ImageListHandle m_list;
    // In the order of the Windows list, so that a key's place is its index there.
    std::vector<Entry> m_keys;
    std::unordered_map<std::wstring, int> m_index;
};

} // namespace platform
