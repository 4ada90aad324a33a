// Icons extracted from icon libraries.
#include "platform/IconLibrary.h"

#include "platform/App.h"

#include <shellapi.h>

namespace platform {

IconHandle ExtractLibraryIcon(const std::wstring& file, int32_t number)
{
    if (number == -1)
        return {};
    const HICON answer = ExtractIconW(Instance(), file.c_str(), static_cast<UINT>(number));
    // 1 stands for a file that is no icon source, 0 for a number it lacks.
    if (reinterpret_cast<INT_PTR>(answer) <= 1)
        return {};
    return IconHandle(answer);
}

} // namespace platform
