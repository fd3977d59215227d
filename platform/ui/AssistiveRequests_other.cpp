#include "platform/ui/AssistiveRequests.h"

// See the header: on Windows the requests wait for the message loop; other
// systems have no bridge of their own to serve.
void ServeAssistiveRequests() {}
