// An image list of one picture size whose pictures are found by string keys.
#pragma once

#include "platform/Handle.h"
#include "platform/Picture.h"

#include <list>
#include <memory>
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
    // Error 35601 when the key is absent; the pictures after it move up one place.
    void Remove(std::wstring_view key);
    // Removes every picture.
    void Clear();
    // Room for `count` pictures, made at once, so that adding them copies no picture added before; on an
    // empty list only (elsewhere nothing). The Windows list is a new one then: bind the list afterwards.
    void Reserve(int count);
    // The picture as it was added; error 35601 when the key is absent.
    [[nodiscard]] PicturePtr Picture(std::wstring_view key) const;

    [[nodiscard]] int Count() const noexcept { return static_cast<int>(m_byKey.size()); }
    [[nodiscard]] bool Contains(std::wstring_view key) const noexcept;
    // The picture's place in the list's order (from 0: the order of adding, less what was removed), or -1 when
    // the key is absent. Counted along the list.
    [[nodiscard]] int IndexOf(std::wstring_view key) const noexcept;
    // The image's index in the Windows list, what a control bound to it draws, or -1 when the key is absent or
    // the Windows list is not made yet. A removed image's index is given to the next picture added, so the
    // Windows order is not the list's.
    [[nodiscard]] int Slot(std::wstring_view key) const noexcept;
    // The Windows list, made now when it was never asked for; error 7 when it cannot be made, 481 for a picture
    // that it cannot take.
    [[nodiscard]] HIMAGELIST Handle() const;
    [[nodiscard]] int ImageWidth() const noexcept { return m_cx; }
    [[nodiscard]] int ImageHeight() const noexcept { return m_cy; }

private:
    struct Entry {
        std::wstring key;
        // Shared with whoever gave it (a favorite's current picture): bytes only, the image itself lies in the
        // Windows list alone.
        PicturePtr picture;
        int slot; // in the Windows list; -1 while there is none
    };

    // Writes the picture into the Windows list at `slot`, or appends it for -1; the index written, or -1.
    [[nodiscard]] int Put(HIMAGELIST list, int slot, const PicturePtr& picture) const;

    int m_cx;
    int m_cy;
    mutable ImageListHandle m_list;
    // In the list's order; an entry stays where it is while others come and go.
    mutable std::list<Entry> m_entries;
    std::unordered_map<std::wstring, std::list<Entry>::iterator> m_byKey;
    // An image of the Windows list whose key was removed, with the picture it still shows: a Windows list moves
    // every later image to take one out, so it is written over instead, or kept as it is for the same picture.
    struct FreeImage {
        int slot;
        std::weak_ptr<const platform::Picture> picture; // not kept alive for this
    };
    std::vector<FreeImage> m_free;
};

} // namespace platform
