// The graphics operations of the dos:: API: each is traced, checks that the
// screen is open and draws on the surface; getpixel and putpixel come here
// only when they cannot go straight to the screen (graphics.h). The display
// catches up later, from the platform calls that present.
#include "graphics.h"

#include "runtime.h"

namespace dos {

using vgalab::Runtime;

namespace {

// The screen, once the call is traced and the screen is known to be open.
vgalab::Screen& open_screen(Runtime& rt) {
    if (!rt.screen().is_open()) rt.graphics_not_initialized();
    return rt.screen();
}

}  // namespace

void initgraph(int* driver, int* mode, const char* directory) {
    Runtime& rt = Runtime::get();
    rt.trace().call("initgraph", {driver ? *driver : 0}, directory ? directory : "");
    // Keys typed while the picture is drawn wait for getch, unechoed.
    rt.console().claim();
    if (rt.screen().open()) {
        if (driver) *driver = VGA;
        if (mode) *mode = VGAHI;
    } else if (driver) {
        *driver = grNotDetected;
    }
}

void closegraph() {
    Runtime& rt = Runtime::get();
    rt.trace().call("closegraph", {});
    rt.screen().close();
}

void cleardevice() {
    Runtime& rt = Runtime::get();
    rt.trace().call("cleardevice", {});
    open_screen(rt).surface().clear();
}

int getmaxx() {
    Runtime& rt = Runtime::get();
    rt.trace().call("getmaxx", {});
    return rt.screen().is_open() ? vgalab::Surface::width - 1 : 0;
}

int getmaxy() {
    Runtime& rt = Runtime::get();
    rt.trace().call("getmaxy", {});
    return rt.screen().is_open() ? vgalab::Surface::height - 1 : 0;
}

void setcolor(int color) {
    Runtime& rt = Runtime::get();
    rt.trace().call("setcolor", {color});
    open_screen(rt).surface().set_color(color);
}

int getcolor() {
    Runtime& rt = Runtime::get();
    rt.trace().call("getcolor", {});
    return open_screen(rt).surface().color();
}

void setfillstyle(int pattern, int color) {
    Runtime& rt = Runtime::get();
    rt.trace().call("setfillstyle", {pattern, color});
    open_screen(rt).surface().set_fill(pattern, color);
}

void bar(int left, int top, int right, int bottom) {
    Runtime& rt = Runtime::get();
    rt.trace().call("bar", {left, top, right, bottom});
    open_screen(rt).surface().bar(left, top, right, bottom);
}

void rectangle(int left, int top, int right, int bottom) {
    Runtime& rt = Runtime::get();
    rt.trace().call("rectangle", {left, top, right, bottom});
    open_screen(rt).surface().rectangle(left, top, right, bottom);
}

void line(int x1, int y1, int x2, int y2) {
    Runtime& rt = Runtime::get();
    rt.trace().call("line", {x1, y1, x2, y2});
    open_screen(rt).surface().line(x1, y1, x2, y2);
}

void circle(int x, int y, int radius) {
    Runtime& rt = Runtime::get();
    rt.trace().call("circle", {x, y, radius});
    open_screen(rt).surface().circle(x, y, radius);
}

void outtextxy(int x, int y, const char* text) {
    Runtime& rt = Runtime::get();
    rt.trace().call("outtextxy", {x, y}, text ? text : "");
    open_screen(rt).surface().text(x, y, text ? text : "");
}

namespace detail {

ScreenMemory* direct_screen = nullptr;

int getpixel_call(int x, int y) {
    Runtime& rt = Runtime::get();
    rt.trace().call("getpixel", {x, y});
    return open_screen(rt).surface().get_pixel(x, y);
}

void putpixel_call(int x, int y, int color) {
    Runtime& rt = Runtime::get();
    rt.trace().call("putpixel", {x, y, color});
    open_screen(rt).surface().put_pixel(x, y, color);
}

}  // namespace detail

}  // namespace dos
