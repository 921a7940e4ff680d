#pragma once

// The component classes that a stored layout may name, made by their class name. Only these
// can appear in a layout; a form class itself is never made from here.

#include <string>

class TComponent;

// A new component of that class owned by owner, or null for a class that is not known.
TComponent* CreateComponentOfClass(const std::string& className, TComponent& owner);
