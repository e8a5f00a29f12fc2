/*
 * Starts programs as child processes with a chosen environment and folder, collects their output,
 * and decodes the traces, PNG snapshots and GIF recordings they leave behind. run() prepares a
 * fresh folder and environment and hands over to spawn(), which goes through start(), pump() and
 * wait_status() in that order; sh() takes the same path with /bin/sh. Tmux drives its server
 * through sh(), and TerminalRun puts a shell script into a Tmux pane and follows it by polling the
 * files it writes. A folder must outlive its users, so Run shares ownership of its TempDir and the
 * terminal classes declare theirs first.
 */
#include "testkit.h"

#include <gif_lib.h>
#include <png.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testkit {

namespace {

std::int64_t monotonic_ms() {
    // The monotonic clock keeps a change of the wall clock from moving pump()'s deadline. 12 s and
    // 345678901 ns give 12345.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// `text` as one word for sh.
std::string quoted(const std::string& text) {
    std::string q = "'";
    // Within single quotes only the quote itself is special to sh, so each one closes the word,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

TempDir::TempDir(const std::string& stem) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, so the pattern has
    // to be a writable string and holds the real name afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + stem + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps this destructor from throwing when something cannot be
    // removed.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string bin_dir() { return VGALAB_BIN_DIR; }

std::string read_file(const std::string& path) {
    // A file that cannot be opened reads as an empty string, without an error. The polling callers
    // depend on that while a file is not there yet.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a", because start then equals the
    // size and the loop ends.
    while (start < text.size()) {
        const auto nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> Run::trace() const { return split_lines(read_file(path("trace"))); }

std::optional<std::vector<std::uint8_t>> Run::snapshot(int n) const {
    return read_png_indices(path("snap-" + std::to_string(n) + ".png"));
}

int Run::snapshot_count() const {
    // Counting stops at the first gap: with snap-1, snap-2 and snap-4 present the result is 2.
    int n = 0;
    while (access(path("snap-" + std::to_string(n + 1) + ".png").c_str(), F_OK) == 0) ++n;
    return n;
}

std::optional<std::vector<std::uint8_t>> read_png_indices(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Set before PNG_IMAGE_SIZE is used, as the size depends on it: 640 * 480 * 3 = 921600 bytes.
    // libpng converts the stored form to RGB, so the indices have to be found again by colour.
    image.format = PNG_FORMAT_RGB;
    if (image.width != 640 || image.height != 480) {
        // Leaving between begin and finish must release libpng's state by hand;
        // png_image_finish_read releases it itself.
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    std::vector<std::uint8_t> indices(640 * 480);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Bytes AA, 55, 00 pack to 0xAA5500, which is palette entry 6.
        const std::uint32_t c =
            (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
        int found = -1;
        for (int k = 0; k < 16; ++k)
            if (palette[k] == c) found = k;
        // Only exact matches count, so a single pixel of another colour rejects the whole picture.
        if (found < 0) return std::nullopt;
        indices[i] = static_cast<std::uint8_t>(found);
    }
    return indices;
}

std::vector<GifFrame> read_gif(const std::string& path, std::vector<std::uint32_t>* colours) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return {};
    std::vector<GifFrame> frames;
    if (DGifSlurp(gif) == GIF_OK && gif->SWidth == 640 && gif->SHeight == 480) {
        // Colours are appended to what the vector already holds; a file without a global table
        // adds none.
        if (colours && gif->SColorMap)
            for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
                const GifColorType& c = gif->SColorMap->Colors[i];
                colours->push_back(std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue);
            }
        // Kept across frames, since a frame may cover just a part of the screen and the rest must
        // show what earlier frames drew.
        std::vector<std::uint8_t> screen(640 * 480, 0);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const GifImageDesc& d = image.ImageDesc;
            GraphicsControlBlock control{};
            // A zeroed block would name index 0 as transparent. This value matches no pixel, so a
            // frame without a graphics control block is drawn whole, with delay 0.
            control.TransparentColor = NO_TRANSPARENT_COLOR;
            DGifSavedExtensionToGCB(gif, i, &control);
            // A transparent pixel leaves the picture below it as it was.
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    if (const int index = image.RasterBits[y * d.Width + x]; index != control.TransparentColor)
                        screen[static_cast<std::size_t>((d.Top + y) * 640 + d.Left + x)] =
                            static_cast<std::uint8_t>(index);
            // Stores a copy of the screen, so drawing the next frame does not change this one.
            frames.push_back({screen, control.DelayTime});
        }
    }
    DGifCloseFile(gif, &error);
    return frames;
}

std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // The exit status is dropped, and a failed popen looks like a command that printed
        // nothing; sh() is for callers that need the status.
        pclose(p);
    }
    return out;
}

std::string shell_line(const std::string& command) {
    std::string out = shell(command);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool have_tool(const std::string& name) { return !shell_line("command -v " + name).empty(); }

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Splits at the first equals sign, so A=b=c gives A the value b=c.
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return env;
}

Run run(const std::string& program, const Options& options) {
    auto owner = std::make_shared<TempDir>();
    const std::string dir = owner->path();
    std::map<std::string, std::string> env;
    // Inherited VGALAB_ variables are left out, so settings in the developer's shell cannot change
    // a test's result.
    for (const auto& [key, value] : environment())
        if (key.rfind("VGALAB_", 0) != 0) env[key] = value;
    env["VGALAB_CLOCK"] = "virtual";
    env["VGALAB_DISPLAY"] = "headless";
    env["VGALAB_TRACE"] = dir + "/trace";
    env["VGALAB_SNAPSHOT"] = dir + "/snap";
    // The programs keep some objects to the end on purpose (grids, survivors).
    if (!env.count("ASAN_OPTIONS")) env["ASAN_OPTIONS"] = "detect_leaks=0";
    // Applied last, so the caller's entries win over the defaults above.
    for (const auto& [key, value] : options.env) {
        if (value.empty()) env.erase(key);
        else env[key] = value;
    }
    Run result = spawn({bin_dir() + "/" + program}, env, dir, options.input, options.timeout_seconds);
    // From here the folder lives as long as any copy of the Run. If spawn() throws, the local
    // owner removes it instead.
    result.owner = std::move(owner);
    return result;
}

namespace {

// A started program and our ends of the pipes of its standard streams.
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;
};

// Starts argv[0] with exactly `env`, in `dir`, its standard streams on pipes.
Child start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& dir) {
    // execve takes null-terminated arrays of pointers. They point into entries and args, so both
    // vectors must be complete before the pointers are taken and must not change afterwards.
    std::vector<std::string> entries;
    for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> arg_pointers;
    for (auto& a : args) arg_pointers.push_back(a.data());
    arg_pointers.push_back(nullptr);

    int in[2], out[2], err[2];
    // Close-on-exec drops the child's spare pipe ends, while the dup2 copies on 0, 1 and 2 lack
    // the flag and survive. A spare write end of its own standard input left in the child would
    // keep it from ever seeing end of file.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A relative argv[0] is looked up from dir, as the change comes before execve. _exit
        // avoids running the test process's exit handlers and flushing its buffers a second time.
        if (chdir(dir.c_str()) != 0) _exit(126);
        // As a shell would start it: this process ignores these two, and an
        // ignored signal would stay ignored across exec.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        execve(arg_pointers[0], arg_pointers.data(), envp.data());
        _exit(127);
    }
    // If the parent kept the write ends of out and err, its reads would never reach end of file
    // and pump() would run to the deadline.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Lets pump() write what fits and return to reading. A blocking write of large input could
    // deadlock with a child that is itself blocked on a full output pipe.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    return {pid, in[1], out[0], err[0]};
}

// Feeds `input` to the child's standard input, then closes it, and collects
// its standard output and error until both close; past the deadline the child
// is killed. Closes every pipe it was given.
void pump(Child& child, const std::string& input, int timeout_seconds, Run& result) {
    // Writing to a child that has closed its standard input then fails with EPIPE instead of
    // ending the test process.
    signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    if (input.empty()) {
        close(child.in);
        child.in = -1;
    }
    bool out_open = true, err_open = true;
    const std::int64_t deadline = monotonic_ms() + timeout_seconds * 1000LL;
    // Standard input is not part of the condition, as a program may end without reading all of it.
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        if (out_open) fds[n++] = {child.out, POLLIN, 0};
        if (err_open) fds[n++] = {child.err, POLLIN, 0};
        if (child.in >= 0) fds[n++] = {child.in, POLLOUT, 0};
        const std::int64_t left = deadline - monotonic_ms();
        if (left <= 0) {
            result.timed_out = true;
            // Output not yet read is lost here. A child ended by this kill gets status 128 + 9 =
            // 137 from wait_status().
            kill(child.pid, SIGKILL);
            break;
        }
        // Waits at most a second at a time before the deadline is checked again. After EINTR every
        // revents is still 0, so the loop below passes over them.
        if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::min<std::int64_t>(left, 1000))) < 0 &&
            errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == child.in) {
                const ssize_t w = write(child.in, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // Any error but a full pipe counts as everything written, so the rest of the input
                // is dropped and the pipe closed.
                if (w < 0 && errno != EAGAIN) written = input.size();
                if (written == input.size()) {
                    close(child.in);
                    child.in = -1;
                }
                continue;
            }
            char buf[65536];
            const ssize_t r = read(fds[i].fd, buf, sizeof buf);
            // End of file and a read error both end this stream; the descriptor itself is closed
            // after the loop.
            if (r <= 0) {
                if (fds[i].fd == child.out) out_open = false;
                else err_open = false;
                continue;
            }
            (fds[i].fd == child.out ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
        }
    }
    if (child.in >= 0) close(child.in);
    close(child.out);
    close(child.err);
}

// The child's exit status, or 128 + the signal that ended it.
int wait_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit code 2 stays 2, while death by SIGINT, signal 2, gives 130.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Run spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, const std::string& dir,
          const std::string& input, int timeout_seconds) {
    Run result;
    result.dir = dir;
    Child child = start(argv, env, dir);
    pump(child, input, timeout_seconds, result);
    // Waiting comes after pumping, because a child blocked on a full pipe would not end until
    // someone read it.
    result.status = wait_status(child.pid);
    return result;
}

Run sh(const std::string& command, int timeout_seconds) {
    char cwd[4096];
    const std::string here = getcwd(cwd, sizeof cwd) ? cwd : "/";
    // Unlike run(), this passes on the whole environment, VGALAB_ variables included. The empty
    // input gives the command end of file at once.
    return spawn({"/bin/sh", "-c", command}, environment(), here, "", timeout_seconds);
}

// The socket of its own keeps this server apart from the user's, and /dev/null as configuration
// keeps the user's settings out.
Tmux::Tmux(const std::string& command, int width, int height)
    : m_dir("vgalab-tmux"), m_tmux("tmux -S " + quoted(m_dir.path("socket")) + " -f /dev/null ") {
    run("new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) + " " + quoted(command));
    // tmux starts the pane's process as a session leader, so its pid is also the session id. If
    // the query fails, atoi gives 0 and the destructor skips its wait.
    m_session = std::atoi(run("display -p -t t '#{pane_pid}'").c_str());
}

namespace {
// Whether a process of session `sid` is still there (read from /proc).
bool session_alive(int sid) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_file(entry.path().string() + "/stat");
        // The program name stands in parentheses and may itself hold spaces or a ")", so parsing
        // starts after the last one: "41 (a) b) S 1 41 41" leaves state S, parent 1, group 41,
        // session 41. A process that ended since the listing reads as empty and is skipped.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0, pgrp = 0, session = 0;
        // Zombies do not count, as they can no longer write anything.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d %d", &state, &ppid, &pgrp, &session) == 4 &&
            session == sid && state != 'Z')
            return true;
    }
    return false;
}
}  // namespace

Tmux::~Tmux() {
    // The server may have gone already when a test failed: not checked.
    sh(m_tmux + "kill-server");
    // The pane's programs end on the hangup; until they have, one could still
    // write into a folder that is being removed.
    if (m_session > 0) eventually([this] { return !session_alive(m_session); }, std::chrono::seconds(5));
}

std::string Tmux::run(const std::string& arguments) const {
    const Run r = sh(m_tmux + arguments);
    // ADD_FAILURE records the failure without stopping the test, so callers still get whatever was
    // printed.
    if (r.status != 0 || r.timed_out)
        ADD_FAILURE() << "tmux " << arguments << " failed with status " << r.status << ": " << r.err;
    return r.out;
}

std::string Tmux::capture(bool colours) const {
    return run(std::string("capture-pane -p ") + (colours ? "-e -N " : "") + "-t t");
}

std::string Tmux::format(const std::string& format) const {
    // The format goes between single quotes as it is, so it must not contain one.
    std::string out = run("display -p -t t '" + format + "'");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string Tmux::history() const { return run("capture-pane -p -S - -t t"); }

// The keys reach sh unquoted, so spaces separate several keys and literal text must bring its own
// quotes.
void Tmux::send(const std::string& keys) const { run("send-keys -t t " + keys); }

namespace {
// The script a TerminalRun's pane runs, written into `dir`; its path.
std::string terminal_script(const TempDir& dir, const std::string& program, const std::string& env, bool job_control) {
    const std::string path = dir.path("run.sh");
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the pane runs it. The caller's env words follow the defaults and so override them.
    // stty-stopped appears by rename, never half written, and status comes after stty-after, so a
    // finished status means the modes are there too. The final sleep keeps the pane open for
    // reading.
    std::ofstream(path) << (job_control ? "set -m\n" : "") << "cd " << quoted(dir.path()) << "\n"
                        << "stty -a > stty-before\n"
                        << "env ASAN_OPTIONS=detect_leaks=0 VGALAB_CLOCK=virtual VGALAB_TRACE=trace " << env << " "
                        << quoted(bin_dir() + "/" + program) << "\n"
                        << "status=$?\n"
                        // Stopped (128 + SIGTSTP): note the modes, wait for a line, go on.
                        << "while [ $status -eq 148 ]; do stty -a > stty-stop.tmp; mv stty-stop.tmp stty-stopped; "
                           "read line; rm stty-stopped; fg; status=$?; done\n"
                        << "stty -a > stty-after\n"
                        << "echo \"STATUS=$status\" > status\n"
                        << "echo \"STATUS=$status\"\n"
                        << "sleep 600\n";
    return path;
}
}  // namespace

// The initializers depend on member order: folder, then script and pane, then the pane's tty.
// Destruction runs backwards, so the pane ends before its folder is removed.
TerminalRun::TerminalRun(const std::string& program, const std::string& env, int width, int height, bool job_control)
    : m_dir("vgalab-terminal-run"),
      m_tmux((job_control ? "bash " : "sh ") + terminal_script(m_dir, program, env, job_control), width, height),
      m_tty(m_tmux.format("#{pane_tty}")) {}

std::optional<std::string> TerminalRun::modes_stopped() const {
    // The script deletes this file once it has read its line, so ask before sending Enter.
    if (!eventually([this] { return access(path("stty-stopped").c_str(), F_OK) == 0; })) return std::nullopt;
    return read_file(path("stty-stopped"));
}

bool TerminalRun::held() const {
    return eventually([this] {
        const std::string modes = shell("stty -a -F " + m_tty);
        // The space after -echo keeps settings such as -echok or -echonl from matching.
        return modes.find("-icanon") != std::string::npos && modes.find("-echo ") != std::string::npos;
    });
}

bool TerminalRun::shows(const std::string& text, std::chrono::seconds limit) const {
    return eventually([&] { return m_tmux.history().find(text) != std::string::npos; }, limit);
}

int TerminalRun::status(std::chrono::seconds limit) const {
    std::string line;
    // The redirection creates the file before echo fills it, so only the line end proves it
    // complete. "STATUS=130" then yields 130.
    if (!eventually([&] { return (line = read_file(path("status"))).find('\n') != std::string::npos; }, limit))
        return -1;
    return std::atoi(line.c_str() + std::strlen("STATUS="));
}

}  // namespace testkit
