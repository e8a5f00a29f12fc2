// The X server the window and terminal-window tests share (DISPLAY).
#pragma once

#include <string>

struct xcb_connection_t;

namespace testkit {

// A connection to the X server, held for as long as this object lives.
//
// An X server whose last client leaves resets itself (unless it was started
// with -noreset), and a client that connects while it resets is dropped: a
// program under test then finds no display server ("x11 not available"), and
// whatever the test set on the server is gone. The tools a test drives
// (xdotool, import) each connect and leave, so between them the server would
// reset again and again. Held, it never runs out of clients while the test
// runs. Make it before any other client of the test and let it go after the
// last one has ended.
class XServerHold {
public:
    // Connects to $DISPLAY, waiting up to 10 s for a server that is resetting.
    XServerHold();
    ~XServerHold();
    XServerHold(const XServerHold&) = delete;
    XServerHold& operator=(const XServerHold&) = delete;

    bool held() const { return m_connection != nullptr; }
    const std::string& why() const { return m_why; }  // why it is not held
    xcb_connection_t* connection() const { return m_connection; }

private:
    xcb_connection_t* m_connection = nullptr;
    std::string m_why;
};

}  // namespace testkit
