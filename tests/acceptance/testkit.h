// Runs a built program as a user would and reads back what it showed.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// A fresh folder under $TMPDIR (or /tmp), removed with all it holds when it
// goes, also when the test that made it fails.
class TempDir {
public:
    explicit TempDir(const std::string& stem = "vgalab-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

struct Run {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;  // standard output
    std::string err;  // standard error
    std::string dir;  // the fresh temporary folder it ran in (removed with the last copy of this Run)
    bool timed_out = false;
    std::shared_ptr<TempDir> owner;

    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Trace lines (VGALAB_TRACE is set to dir/trace unless the caller sets it).
    std::vector<std::string> trace() const;
    // Snapshot n (1-based) of VGALAB_SNAPSHOT=dir/snap, as palette indices.
    std::optional<std::vector<std::uint8_t>> snapshot(int n) const;
    int snapshot_count() const;  // how many there are, numbered from 1 without a gap
};

struct Options {
    std::string input;                       // piped to standard input, then closed
    std::map<std::string, std::string> env;  // on top of the defaults below
    int timeout_seconds = 60;
};

// Runs build/<preset>/bin/<program> in a fresh temporary folder with
// VGALAB_CLOCK=virtual, VGALAB_DISPLAY=headless, VGALAB_TRACE=dir/trace and
// VGALAB_SNAPSHOT=dir/snap; entries of options.env override these (an empty
// value removes the variable).
Run run(const std::string& program, const Options& options = {});

// Runs argv[0] (a path) with exactly `env`, in `dir`, standard input fed from
// `input` and closed. The Run's dir is `dir`; it owns no folder.
Run spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, const std::string& dir,
          const std::string& input = "", int timeout_seconds = 60);
// The environment of this process, as a map.
std::map<std::string, std::string> environment();

std::string bin_dir();
std::string read_file(const std::string& path);
std::vector<std::string> split_lines(const std::string& text);  // on "\n", last empty piece dropped

// A PNG decoded to 640x480 palette indices (each pixel matched to the 16-colour
// palette); nullopt when it cannot be read or a colour is not in the palette.
std::optional<std::vector<std::uint8_t>> read_png_indices(const std::string& path);
inline int pixel(const std::vector<std::uint8_t>& image, int x, int y) { return image[y * 640 + x]; }

// The 16-colour palette as 0xRRGGBB.
constexpr std::uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// One frame of a recording: the whole screen after it, and its delay.
struct GifFrame {
    std::vector<std::uint8_t> picture;
    int delay_cs = 0;
};
// A recording decoded into the screens it shows, one per frame; empty when it
// cannot be read or is not 640x480. The global colour table goes to *colours.
std::vector<GifFrame> read_gif(const std::string& path, std::vector<std::uint32_t>* colours = nullptr);

// What `sh -c command` writes on standard output (its standard error dropped).
std::string shell(const std::string& command);
// `sh -c command` with its status, standard output and standard error.
Run sh(const std::string& command, int timeout_seconds = 60);
// The same without trailing line ends and spaces.
std::string shell_line(const std::string& command);
bool have_tool(const std::string& name);

// Polls `predicate` every 50 ms until it holds or `limit` has passed.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

// A tmux server of its own, on a socket in a folder of its own, with one
// session running `command` in a width x height pane. Every tmux command's
// status is checked: one that fails is a test failure that shows what tmux
// said. The server and its socket go with this object.
class Tmux {
public:
    Tmux(const std::string& command, int width, int height);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // Runs `tmux ARGUMENTS` on this server; its standard output.
    std::string run(const std::string& arguments) const;
    std::string capture(bool colours = false) const;      // the pane's text (with colours: -e -N)
    std::string history() const;                          // the pane's text with all that scrolled off above it
    std::string format(const std::string& format) const;  // display -p, without the line end
    void send(const std::string& keys) const;             // send-keys KEYS (tmux's key names, or -l 'text')

private:
    TempDir m_dir;
    std::string m_tmux;
    int m_session = 0;  // the pane's session: its shell and all it started
};

// One built program run on a real terminal (a tmux pane) by a shell that
// notes the terminal's modes before and after it and then its status, with
// VGALAB_CLOCK=virtual unless `env` sets it, VGALAB_TRACE=dir/trace and
// the settings of `env` (NAME=VALUE words for sh). With job control, Ctrl+Z
// stops the program: the shell notes the modes (modes_stopped), reads a line
// (send Enter) and continues it with fg.
class TerminalRun {
public:
    explicit TerminalRun(const std::string& program, const std::string& env = "", int width = 80, int height = 24,
                         bool job_control = false);

    const Tmux& tmux() const { return m_tmux; }
    std::string path(const std::string& name) const { return m_dir.path(name); }
    // Waits until the pane (with its history) shows `text`.
    bool shows(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(10)) const;
    // Waits for the program's end; its status, or -1 when it did not end in time.
    int status(std::chrono::seconds limit = std::chrono::seconds(10)) const;
    // The terminal's modes (stty -a) as the program found and left them.
    std::string modes_before() const { return read_file(path("stty-before")); }
    std::string modes_after() const { return read_file(path("stty-after")); }
    // Waits until the program is stopped; the modes the shell then has.
    std::optional<std::string> modes_stopped() const;
    // Waits until the terminal is held unechoed and key by key.
    bool held() const;
    std::vector<std::string> trace() const { return split_lines(read_file(path("trace"))); }

private:
    TempDir m_dir;
    Tmux m_tmux;
    std::string m_tty;
};

}  // namespace testkit
