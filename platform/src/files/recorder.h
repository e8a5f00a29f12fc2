// Observers of the screen over time: the GIF recorder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vgalab {

class Surface;

class Recorder {
public:
    virtual ~Recorder() = default;
    // Called from platform calls (clock readings, pauses, key waits) with the
    // program's clock, and once when the graphics screen opens. Cheap when it
    // has nothing to do: it looks at the surface only when its generation
    // changed and the picture shown now has stood 1/25 s of program time.
    virtual void observe(const Surface& surface, std::int64_t program_ns) = 0;
    // The graphics screen closes or the program ends: the last frame and the file's end.
    virtual void finish(const Surface& surface, std::int64_t program_ns) = 0;
    // True once a write has failed (said on standard error then); what was
    // written up to the last whole frame is kept as a file that decodes.
    virtual bool failed() const = 0;
};

// A GIF recorder writing `path`; nullptr (after a message on standard error)
// when the file cannot be created.
std::unique_ptr<Recorder> make_gif_recorder(const std::string& path);

}  // namespace vgalab
