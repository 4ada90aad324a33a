// Keyed image lists over the common control's HIMAGELIST.
#include "platform/ImageList.h"

#include "platform/Error.h"

#include <algorithm>

namespace platform {

namespace {

// Adds a bitmap, stretched to the list's size when it has another; the list copies it, so ours goes at the end.
int AddBitmap(HIMAGELIST list, HBITMAP source, int srcWidth, int srcHeight, int cx, int cy)
{
    // The common control works out how many images a bitmap holds from its width, so a bitmap 32
    // pixels wide would enter a 16-pixel list as two images. Only an exact match may skip the
    // stretch.
    if (srcWidth == cx && srcHeight == cy)
        return ImageList_Add(list, source, nullptr);
    WindowDc screen(nullptr);
    BitmapHandle scaled(CreateCompatibleBitmap(screen.get(), cx, cy));
    if (!scaled)
        Raise(errOutOfMemory);
    MemoryDc from(CreateCompatibleDC(screen.get()));
    MemoryDc to(CreateCompatibleDC(screen.get()));
    {
        // The inner block ends both selections before the list gets the bitmap, because a bitmap
        // can be selected into only one device context at a time.
        ScopedSelect selFrom(from.get(), source);
        ScopedSelect selTo(to.get(), scaled.get());
        SetStretchBltMode(to.get(), HALFTONE);
        StretchBlt(to.get(), 0, 0, cx, cy, from.get(), 0, 0, srcWidth, srcHeight, SRCCOPY);
    }
    return ImageList_Add(list, scaled.get(), nullptr);
}

// Resizes a copy of the icon; the list then takes its own image from that copy, so neither the
// caller's icon nor the temporary one has to outlive the call.
int AddIcon(HIMAGELIST list, HICON source, int cx, int cy)
{
    IconHandle scaled(static_cast<HICON>(CopyImage(source, IMAGE_ICON, cx, cy, 0)));
    if (!scaled)
        Raise(errInvalidPicture);
    return ImageList_AddIcon(list, scaled.get());
}

} // namespace

namespace {
constexpr UINT kFlags = ILC_COLOR32 | ILC_MASK;
// The Windows list grows by this many images whenever it is full, copying all it holds: large steps.
constexpr int kGrowBy = 64;
} // namespace

ImageList::ImageList(int cx, int cy) : m_cx(cx), m_cy(cy) {}

void ImageList::Reserve(int count)
{
    // Replacing a filled list would lose its images while m_keys and m_index still point at them.
    if (Count() != 0 || count <= 0)
        return;
    ImageListHandle roomy(ImageList_Create(m_cx, m_cy, kFlags, count, kGrowBy));
    if (!roomy)
        Raise(errOutOfMemory);
    m_list = std::move(roomy);
}

// m_index mirrors m_keys: every key is in both, and its number is its position in the vector.
int ImageList::IndexOf(std::wstring_view key) const noexcept
{
    auto found = m_index.find(std::wstring(key));
    return found == m_index.end() ? -1 : found->second;
}

int ImageList::Append(HIMAGELIST list, const PicturePtr& picture) const
{
    return picture->GetKind() == Picture::Kind::Icon
        ? AddIcon(list, picture->Icon(), m_cx, m_cy)
        : AddBitmap(list, picture->Bitmap(), picture->Width(), picture->Height(), m_cx, m_cy);
}

HIMAGELIST ImageList::Handle() const
{
    if (m_list)
        return m_list.get();
    // An empty list still starts with room for four images.
    ImageListHandle list(ImageList_Create(m_cx, m_cy, kFlags, std::max(Count(), 4), kGrowBy));
    if (!list)
        Raise(errOutOfMemory);
    // Each picture must land at its own position: the third key has to come back as 2. The list
    // stays local until all are in, so a failure leaves m_list empty and a later call starts
    // afresh.
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (Append(list.get(), m_keys[i].picture) != static_cast<int>(i))
            Raise(errInvalidPicture);
    m_list = std::move(list);
    return m_list.get();
}

void ImageList::Add(std::wstring_view key, const PicturePtr& picture)
{
    if (IndexOf(key) >= 0)
        Raise(errKeyNotUnique);
    if (!picture)
        Raise(errInvalidPicture);
    // Without a Windows list only the key is recorded, so a picture that the list refuses raises
    // its error in Handle instead of here.
    if (m_list) {
        int index = Append(m_list.get(), picture);
        if (index < 0)
            Raise(errInvalidPicture);
        // Our keys must stay in step with the Windows list, which appends.
        if (index != Count()) {
            ImageList_Remove(m_list.get(), index);
            Raise(errInvalidPicture);
        }
    }
    // Count() must be read before the push_back below: it is then the new entry's position, 0 for
    // the first.
    m_index.emplace(std::wstring(key), Count());
    m_keys.push_back({std::wstring(key), picture});
}

void ImageList::Remove(std::wstring_view key)
{
    int index = IndexOf(key);
    if (index < 0)
        Raise(errElementNotFound);
    // The Windows image goes first, so that a refusal leaves the keys as they were.
    if (m_list && !ImageList_Remove(m_list.get(), index))
        Raise(errInvalidArgument);
    m_keys.erase(m_keys.begin() + index);
    m_index.erase(std::wstring(key));
    // With a, b and c at 0, 1 and 2, removing b turns c's 2 into 1, which matches the shift in
    // both lists.
    for (auto& [k, i] : m_index)
        if (i > index)
            --i;
}

void ImageList::Clear()
{
    // An index of -1 removes all images but keeps the list itself, so its handle stays valid for
    // controls that use it.
    if (m_list && !ImageList_Remove(m_list.get(), -1))
        Raise(errInvalidArgument);
    m_keys.clear();
    m_index.clear();
}

PicturePtr ImageList::Picture(std::wstring_view key) const
{
    int index = IndexOf(key);
    if (index < 0)
        Raise(errElementNotFound);
    return m_keys[static_cast<size_t>(index)].picture;
}

} // namespace platform
