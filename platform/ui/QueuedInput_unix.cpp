#include "platform/ui/QueuedInput.h"

// X11 addresses input to the window that had the focus when it was made.
void DropQueuedInput() {}

class FreshInputOnly::Filter
{
};

FreshInputOnly::FreshInputOnly() = default;
FreshInputOnly::~FreshInputOnly() = default;
void FreshInputOnly::Shown() {}
