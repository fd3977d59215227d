#pragma once

#include "platform/system/Exceptions.h"

// The tool's own failures, raised by the repair's steps (database/) and by
// start-up and the run (workflow/), never below them. It carries the message
// that the user is to see. Start-up's preparation and the repair log every
// error they catch as its report line ("ERROR (ESorvikException) with
// message: [...]"), so what is raised inside them needs no entry of its own;
// one raised with its own entry as well (a refused update ID) says so where
// it is raised. A refusal with a box of its own is an EStartupRefusal.
class ESorvikException : public Exception { using Exception::Exception; };
