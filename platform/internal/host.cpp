// The one installed host. The platform only borrows it: whoever installs a host owns it and
// uninstalls it (installs null or the previous host) before destroying it.
#include "platform/internal/host.h"

namespace host {

namespace {
Host* installedHost = nullptr;
}  // namespace

Host* current() { return installedHost; }

void install(Host* host) { installedHost = host; }

}  // namespace host
