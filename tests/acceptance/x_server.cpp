#include "x_server.h"

#include <cstdlib>

#include "testkit.h"

#if defined(VGALAB_TESTKIT_XCB)
#include <xcb/xcb.h>
#endif

namespace testkit {

#if defined(VGALAB_TESTKIT_XCB)

XServerHold::XServerHold() {
    const bool connected = eventually([this] {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        // A reply proves that the server took the connection after any reset
        // that was under way: a reset drops every client before it answers
        // another request.
        if (xcb_connection_has_error(connection) == 0) {
            if (xcb_get_input_focus_reply_t* reply =
                    xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)) {
                std::free(reply);
                m_connection = connection;
                return true;
            }
        }
        xcb_disconnect(connection);
        return false;
    });
    if (!connected) {
        const char* display = std::getenv("DISPLAY");
        m_why = std::string("the X server ") + (display ? display : "(DISPLAY is not set)") + " took no connection";
    }
}

XServerHold::~XServerHold() {
    if (m_connection) xcb_disconnect(m_connection);
}

#else

XServerHold::XServerHold() : m_why("the tests were built without libxcb") {}
XServerHold::~XServerHold() = default;

#endif

}  // namespace testkit
