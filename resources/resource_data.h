// The individual resource tables that resources.cpp gathers into the program's resource list.
// Only the resources library and its tests include this.
#pragma once

#include <cstddef>
#include <span>

#include "platform/kernel.h"

extern const MenuTemplate mainMenu;            // "VELLUMIX"
extern const AccelTemplate mainAccelerators;   // "VELLUMIX"
extern const DialogTemplate aboutDialog;       // "ABOUT"
extern const IconImage programIcon;            // icon group "VELLUMIX", icon 1

// The demonstration document "SPLASHTEXT" of type "TEXT": CR LF lines, a Ctrl+Z, NUL fill.
std::span<const char> splashTextBytes();
