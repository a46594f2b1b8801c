// The program's resources (menu, accelerators, strings, icon, About dialog, demonstration
// text) as data tables that the platform's resource calls find by name.
#pragma once

#include <span>

#include "platform/kernel.h"

// Every resource of the program; the table lives for the whole run.
std::span<const ResourceEntry> programResources();
