// Keyed image lists over the common control's HIMAGELIST.
#include "platform/ImageList.h"

#include "platform/Error.h"

namespace platform {

namespace {

// Adds a bitmap stretched to the list's size; the list copies it, so ours goes at the end.
int AddBitmap(HIMAGELIST list, HBITMAP source, int srcWidth, int srcHeight, int cx, int cy)
{
    WindowDc screen(nullptr);
    BitmapHandle scaled(CreateCompatibleBitmap(screen.get(), cx, cy));
    if (!scaled)
        Raise(errOutOfMemory);
    MemoryDc from(CreateCompatibleDC(screen.get()));
    MemoryDc to(CreateCompatibleDC(screen.get()));
    {
        ScopedSelect selFrom(from.get(), source);
        ScopedSelect selTo(to.get(), scaled.get());
        SetStretchBltMode(to.get(), HALFTONE);
        StretchBlt(to.get(), 0, 0, cx, cy, from.get(), 0, 0, srcWidth, srcHeight, SRCCOPY);
    }
    return ImageList_Add(list, scaled.get(), nullptr);
}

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
// The Windows list grows by this many images whenever it is full, copying all it holds.
constexpr int kGrowBy = 4;
} // namespace

ImageList::ImageList(int cx, int cy) : m_cx(cx), m_cy(cy), m_list(ImageList_Create(cx, cy, kFlags, 4, kGrowBy))
{
    if (!m_list)
        Raise(errOutOfMemory);
}

void ImageList::Reserve(int count)
{
    if (Count() != 0 || count <= 0)
        return;
    ImageListHandle roomy(ImageList_Create(m_cx, m_cy, kFlags, count, kGrowBy));
    if (!roomy)
        Raise(errOutOfMemory);
    m_list = std::move(roomy);
}

int ImageList::IndexOf(std::wstring_view key) const noexcept
{
    auto found = m_index.find(std::wstring(key));
    return found == m_index.end() ? -1 : found->second;
}

void ImageList::Add(std::wstring_view key, const PicturePtr& picture)
{
    if (IndexOf(key) >= 0)
        Raise(errKeyNotUnique);
    if (!picture)
        Raise(errInvalidPicture);
    int index = picture->GetKind() == Picture::Kind::Icon
        ? AddIcon(m_list.get(), picture->Icon(), m_cx, m_cy)
        : AddBitmap(m_list.get(), picture->Bitmap(), picture->Width(), picture->Height(), m_cx, m_cy);
    if (index < 0)
        Raise(errInvalidPicture);
    // Our keys must stay in step with the Windows list, which appends.
    if (index != Count()) {
        ImageList_Remove(m_list.get(), index);
        Raise(errInvalidPicture);
    }
    m_keys.push_back({std::wstring(key), picture});
    m_index.emplace(std::wstring(key), index);
}

void ImageList::Remove(std::wstring_view key)
{
    int index = IndexOf(key);
    if (index < 0)
        Raise(errElementNotFound);
    if (!ImageList_Remove(m_list.get(), index))
        Raise(errInvalidArgument);
    m_keys.erase(m_keys.begin() + index);
    m_index.erase(std::wstring(key));
    for (auto& [k, i] : m_index)
        if (i > index)
            --i;
}

void ImageList::Clear()
{
    if (!ImageList_Remove(m_list.get(), -1))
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
