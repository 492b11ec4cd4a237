/*
 * Draws and checks top-level windows directly on the X server, only under Qt's xcb platform;
 * elsewhere the connection is null and each function returns false or does nothing. Before the
 * screen pixmap or background pixel is set, Rgb32Depth confirms that the window's pixels have the
 * same layout as a QImage in Format_RGB32. Only then can scan lines be sent to the server byte for
 * byte, and a palette colour be used as a pixel. IsIconic and RestoreFromIcon also read the window
 * manager's WM_STATE on the server, besides Qt's own window state.
 */
#include "platform/Pxwindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QSysInfo>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Each xcb reply is allocated with malloc and must be freed by the caller; Reply frees it on every
// return path.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The native window of a created window, and its depth when its pixels are laid out as a
// 32-bit QImage::Format_RGB32 pixel in memory (8 bits each of red, green and blue, red highest,
// in this machine's byte order): the usual true-colour screen. 0 otherwise.
uint8_t Rgb32Depth(xcb_connection_t* c, xcb_window_t w) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    // A failed request gives a null reply, and then 0.
    if (!geometry || !attributes || (geometry->depth != 24 && geometry->depth != 32)) return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t order = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                              ? XCB_IMAGE_ORDER_LSB_FIRST
                              : XCB_IMAGE_ORDER_MSB_FIRST;
    // The server must expect the machine's byte order, so that the image's words go out unchanged.
    if (setup->image_byte_order != order) return 0;
    bool wholeWords = false;
    // For the window's depth, the pixmap format needs 32 bits per pixel and rows padded to 32
    // bits, so a row of width 10 takes 40 bytes both here and in the QImage.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == geometry->depth)
            wholeWords = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!wholeWords) return 0;
    // The window's visual is looked for among the visuals of every screen; only true colour with
    // the masks 0xff0000, 0xff00 and 0xff matches RGB32.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == attributes->visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                                   v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                                   v.data->blue_mask == 0xff
                               ? geometry->depth
                               : 0;
    return 0;
}

} // namespace

bool ShowPaintedFromTheFirstFrame(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)) return false;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const uint8_t depth = Rgb32Depth(c, w);
    if (!depth) return false;
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // X sizes are 16-bit and the row offset of a band is a signed 16-bit value, so larger pictures
    // are refused.
    if (picture.isNull() || picture.width() > 0x7fff || picture.height() > 0x7fff) return false;
    const auto width = static_cast<uint16_t>(picture.width());
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, w, width, static_cast<uint16_t>(picture.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In bands of rows, each within the largest request the server takes.
    const size_t line = static_cast<size_t>(picture.bytesPerLine());
    // The maximum request length is counted in 4-byte units, and 64 bytes are kept for the
    // request's header: with 65535 units, 262076 bytes remain, which at 4000 bytes a row gives 65
    // rows a band.
    const size_t room = static_cast<size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
    // There is at least one row a band, even when a single row is longer than the room.
    const int rows = static_cast<int>(std::max<size_t>(1, room / line));
    for (int y = 0; y < picture.height(); y += rows) {
        const int n = std::min(rows, picture.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, static_cast<uint16_t>(n), 0,
                      static_cast<int16_t>(y), 0, depth, static_cast<uint32_t>(line * n),
                      picture.constScanLine(y));
    }
    // The window holds the picture for as long as it is its background.
    xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    // None of the requests waited for a reply, so they are only sent at this flush.
    xcb_flush(c);
    return true;
}

void KeepPlainBackground(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)) return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    if (!Rgb32Depth(c, w)) return;
    // Because Rgb32Depth confirmed the red, green and blue masks, the colour's RGB value serves as
    // the pixel as it is.
    const uint32_t pixel = window->palette().color(window->backgroundRole()).rgb();
    xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(c);
}

namespace {

// Whether the window manager keeps the created window iconified (ICCCM's WM_STATE).
bool IconicOnTheServer(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created)) return false;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const char name[] = "WM_STATE";
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    // The first of at most two 32-bit words of WM_STATE is the window's state.
    const Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, atom->atom, atom->atom, 0, 2), nullptr));
    // ICCCM's IconicState.
    constexpr uint32_t kIconic = 3;
    return state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4 &&
           *static_cast<const uint32_t*>(xcb_get_property_value(state.get())) == kIconic;
}

} // namespace

bool IsIconic(QWidget* window) {
    // A child widget or a hidden window never counts as iconic.
    if (!window->isWindow() || !window->isVisible()) return false;
    return (window->windowState() & Qt::WindowMinimized) || IconicOnTheServer(window);
}

void RestoreFromIcon(QWidget* window) {
    if (!window->isWindow() || !window->isVisible()) return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    // Mapping a window that the window manager still keeps iconified asks it to show the window
    // again.
    if (!IconicOnTheServer(window)) return;
    xcb_connection_t* c = Connection();
    xcb_map_window(c, static_cast<xcb_window_t>(window->winId()));
    xcb_flush(c);
}
