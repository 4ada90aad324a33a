// A child container of its own colour that hosts picture boxes, labels and controls (the base of user controls).
#pragma once

#include "platform/Color.h"
#include "platform/Container.h"
#include "platform/PictureBox.h"

namespace platform {

class UserControl : public Container {
public:
    // Creates the window, then runs CreateControls.
    void Create(Container& parent, Place place, bool visible = true);
    void SetBackColor(Color color);

protected:
    virtual void CreateControls() {}
    virtual void UserControl_MouseDown(const MouseEvent&) {}
    virtual void UserControl_Click() {}

    void PaintBackground(HDC dc, const RECT& client) override;
    void BackgroundMouseDown(const MouseEvent& e) override { UserControl_MouseDown(e); }
    void BackgroundClick() override { UserControl_Click(); }

private:
    Color m_backColor = kButtonFace;
};

} // namespace platform
