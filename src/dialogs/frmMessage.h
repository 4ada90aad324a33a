// The borderless message window: one text with an "OK" or a "はい"/"いいえ" hot spot, answered by the mouse.
#pragma once

#include "dialogs/FormSlot.h"
#include "platform/Label.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace dialogs {

class frmMessage {
public:
    // The one well-known instance. Any call on it while it is not loaded loads it (hidden).
    static frmMessage& Instance();

    void Load();
    void Unload();
    [[nodiscard]] bool IsLoaded() const;
    void Hide();

    // Shows the text with the hot spots of the kind (0: "OK", 4: "はい"/"いいえ") and waits for a click on one;
    // the answer is the message-box code (1, 6 or 7), or -1 when the window itself fails.
    int16_t ShowMessage(const std::wstring& sMessage, int16_t iType);
    // The window's top-left corner in screen twips.
    void SetPosition(int16_t iX, int16_t iY);

    void lblYes_Click();
    void lblOK_Click();
    void lblNo_Click();

    // What a test or a caller may read back.
    [[nodiscard]] HWND hWnd();
    [[nodiscard]] const platform::Label& MessageLabel();
    [[nodiscard]] const platform::Label& YesLabel();
    [[nodiscard]] const platform::Label& OKLabel();
    [[nodiscard]] const platform::Label& NoLabel();

private:
    frmMessage();
    ~frmMessage();
    frmMessage(const frmMessage&) = delete;
    frmMessage& operator=(const frmMessage&) = delete;

    struct Impl;
    std::shared_ptr<Impl> Loaded();
    void Answer(int16_t iAnswer);
    FormSlot<Impl> m_form;
};

} // namespace dialogs
