// The pixel probe: a white horizontal line, then a walk down one column that
// crosses it, reading each pixel before writing it.
#pragma once

namespace pixelprobe {

// line(100, 100, 500, 100), then rows 20 to 299 of column 300: a black pixel
// (or any colour but white) is painted white; a white one, the crossing, gets a
// blue circle of radius 5 about it instead. Expects the graphics screen open in
// its initial state.
void probe();

}  // namespace pixelprobe
