#pragma once

#include "database/SorvikException.h"

// Start-up refused with an Error box of its own, whatever step raises it:
// its message is the box's text (AlreadyRunningMessage, FolderUnnamedMessage,
// ListUnreadableMessage) and was logged where it was raised, so whoever
// catches it shows the box and logs nothing more. Every other error of
// start-up shows the access-failure box (AccessFailureMessage).
class EStartupRefusal : public ESorvikException
{
public:
    using ESorvikException::ESorvikException;
};
