// Writes the surface as a 16-colour palette PNG.
#pragma once

#include <string>

namespace vgalab {

class Surface;

// False (with the reason in `error`) when the file cannot be written.
bool write_png(const Surface& surface, const std::string& path, std::string& error);

// The same PNG in memory; empty if it cannot be made.
std::string encode_png(const Surface& surface);

}  // namespace vgalab
