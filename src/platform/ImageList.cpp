// Keyed image lists over the common control's HIMAGELIST.
#include "platform/ImageList.h"

#include "platform/Error.h"

#include <algorithm>

namespace platform {

namespace {

constexpr UINT kFlags = ILC_COLOR32 | ILC_MASK;
// The Windows list grows by this many images whenever it is full, copying all it holds: large steps.
constexpr int kGrowBy = 64;

// The bitmap picture as a system bitmap of the list's size, stretched when it has another size.
BitmapHandle AtListSize(const Picture& picture, int cx, int cy)
{
    if (picture.Width() == cx && picture.Height() == cy) {
        BitmapHandle same = picture.MakeBitmap();
        if (!same)
            Raise(errOutOfMemory);
        return same;
    }
    WindowDc screen(nullptr);
    BitmapHandle scaled(CreateCompatibleBitmap(screen.get(), cx, cy));
    if (!scaled)
        Raise(errOutOfMemory);
    MemoryDc to(CreateCompatibleDC(screen.get()));
    ScopedSelect selTo(to.get(), scaled.get());
    SetStretchBltMode(to.get(), HALFTONE);
    picture.Draw(to.get(), 0, 0, cx, cy);
    return scaled;
}

// A mask that hides nothing, as a bitmap appended without one gets.
BitmapHandle OpaqueMask(int cx, int cy)
{
    BitmapHandle mask(CreateBitmap(cx, cy, 1, 1, nullptr));
    if (!mask)
        Raise(errOutOfMemory);
    MemoryDc dc(CreateCompatibleDC(nullptr));
    ScopedSelect sel(dc.get(), mask.get());
    PatBlt(dc.get(), 0, 0, cx, cy, BLACKNESS);
    return mask;
}

} // namespace

ImageList::ImageList(int cx, int cy) : m_cx(cx), m_cy(cy) {}

void ImageList::Reserve(int count)
{
    if (Count() != 0 || count <= 0)
        return;
    ImageListHandle roomy(ImageList_Create(m_cx, m_cy, kFlags, count, kGrowBy));
    if (!roomy)
        Raise(errOutOfMemory);
    m_list = std::move(roomy);
    m_free.clear();
}

bool ImageList::Contains(std::wstring_view key) const noexcept
{
    return m_byKey.find(std::wstring(key)) != m_byKey.end();
}

int ImageList::IndexOf(std::wstring_view key) const noexcept
{
    const auto found = m_byKey.find(std::wstring(key));
    if (found == m_byKey.end())
        return -1;
    return static_cast<int>(std::distance(m_entries.begin(), found->second));
}

int ImageList::Slot(std::wstring_view key) const noexcept
{
    const auto found = m_byKey.find(std::wstring(key));
    return found == m_byKey.end() ? -1 : found->second->slot;
}

int ImageList::Put(HIMAGELIST list, int slot, const PicturePtr& picture) const
{
    // The list scales an icon itself, taking the best image the icon holds. The system icon or bitmap lives only
    // for the call: the list keeps its own copy of the image.
    if (picture->GetKind() == Picture::Kind::Icon) {
        const IconHandle icon = picture->MakeIcon();
        return icon ? ImageList_ReplaceIcon(list, slot, icon.get()) : -1;
    }
    const BitmapHandle bitmap = AtListSize(*picture, m_cx, m_cy);
    if (slot < 0)
        return ImageList_Add(list, bitmap.get(), nullptr);
    // Written over, the image would keep the mask of the one before it.
    const BitmapHandle mask = OpaqueMask(m_cx, m_cy);
    return ImageList_Replace(list, slot, bitmap.get(), mask.get()) ? slot : -1;
}

HIMAGELIST ImageList::Handle() const
{
    if (m_list)
        return m_list.get();
    ImageListHandle list(ImageList_Create(m_cx, m_cy, kFlags, std::max(Count(), 4), kGrowBy));
    if (!list)
        Raise(errOutOfMemory);
    int next = 0;
    for (Entry& entry : m_entries) {
        if (Put(list.get(), -1, entry.picture) != next)
            Raise(errInvalidPicture);
        entry.slot = next++;
    }
    m_list = std::move(list);
    return m_list.get();
}

void ImageList::Add(std::wstring_view key, const PicturePtr& picture)
{
    if (Contains(key))
        Raise(errKeyNotUnique);
    if (!picture)
        Raise(errInvalidPicture);
    int slot = -1;
    if (m_list && !m_free.empty() && m_free.back().picture.lock() == picture) {
        // A picture put back under its key (a renewed favorite whose picture stayed): its image is still there.
        slot = m_free.back().slot;
        m_free.pop_back();
    } else if (m_list) {
        const int free = m_free.empty() ? -1 : m_free.back().slot;
        slot = Put(m_list.get(), free, picture);
        if (slot < 0)
            Raise(errInvalidPicture);
        if (free >= 0)
            m_free.pop_back();
    }
    m_entries.push_back(Entry{std::wstring(key), picture, slot});
    m_byKey.emplace(std::wstring(key), std::prev(m_entries.end()));
}

void ImageList::Remove(std::wstring_view key)
{
    const auto found = m_byKey.find(std::wstring(key));
    if (found == m_byKey.end())
        Raise(errElementNotFound);
    if (found->second->slot >= 0)
        m_free.push_back(FreeImage{found->second->slot, found->second->picture});
    m_entries.erase(found->second);
    m_byKey.erase(found);
}

void ImageList::Clear()
{
    if (m_list && !ImageList_Remove(m_list.get(), -1))
        Raise(errInvalidArgument);
    m_entries.clear();
    m_byKey.clear();
    m_free.clear();
}

PicturePtr ImageList::Picture(std::wstring_view key) const
{
    const auto found = m_byKey.find(std::wstring(key));
    if (found == m_byKey.end())
        Raise(errElementNotFound);
    return found->second->picture;
}

} // namespace platform
