#pragma once

// What a Wayland compositor offers, asked over a connection of its own before Qt connects: the
// names of its global interfaces, as its registry announces them. It speaks only the few
// messages of the wire protocol this takes (get_registry, sync, and the events they bring), so
// that the program needs no Wayland library of its own; it binds nothing.

#include <optional>
#include <string>
#include <vector>

// The interfaces the compositor at socketPath announces, or nothing when it cannot be asked
// (no socket, no answer within a few seconds, a protocol error).
std::optional<std::vector<std::string>> WaylandGlobals(const std::string& socketPath);
