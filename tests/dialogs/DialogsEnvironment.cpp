// Unloads both dialogs once the tests are done, before the program's static objects go.
#include "dialogs/frmMessage.h"
#include "dialogs/frmProgress.h"

#include <gtest/gtest.h>

namespace {
class DialogsEnvironment : public testing::Environment {
public:
    void TearDown() override
    {
        dialogs::frmMessage::Instance().Unload();
        dialogs::frmProgress::Instance().Unload();
    }
};

[[maybe_unused]] testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new DialogsEnvironment);
} // namespace
