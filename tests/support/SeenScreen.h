// A screen in memory that stands for a desktop: someone could answer its dialogs (which the tests
// answer through the dialog responder).
#pragma once

#include "platform/os/user/DisplayDriver.h"

class TSeenScreen : public TDisplayDriver {
 public:
  const char* Name() const override { return "seen"; }
  bool Interactive() const override { return true; }
  TRect ScreenRect() override { return TRect{0, 0, 1024, 768}; }
};
