#pragma once

#include "platform/system/Exceptions.h"

// The tool's own failures, raised by the repair's steps (database/) and by
// start-up and the run (workflow/), never below them. It carries the message that the user is to see.
// Who logs it depends on who catches it:
//   - the application-wide handler shows the message and logs nothing, so
//     whatever can reach it (the start-up refusals: FailToAccess,
//     RefuseToStart, the instance guard) has logged its message before
//     raising;
//   - start-up's preparation and the repair log every error they catch as its
//     report line ("ERROR (ESorvikException) with message: [...]"), so what is
//     raised inside them (the settings' refusals) needs no entry of its own,
//     and one raised with its own entry as well (a refused update ID) says so
//     where it is raised.
class ESorvikException : public Exception { using Exception::Exception; };
