// A weston module for the display tests: a seat with a keyboard and a pointer, and a socket through
// which the test process moves that pointer, presses its button and presses keys. A headless
// weston has no input devices, so without a seat no window ever becomes active and nothing can
// type or click; with this one the compositor routes the events to the focused and pointed-at
// surfaces as it would a user's, so GTK receives them exactly as real input.
//
// The socket is $XDG_RUNTIME_DIR/qv-test-input (the test's private runtime directory). Each request
// is one line, answered by "ok" or "no" once the compositor has handled it:
//   key 1|0 CODE            press or release an evdev key code ("no" to a press while no
//                           surface has the keyboard focus)
//   button 1|0              press or release the left button
//   move X Y [TITLE]        put the pointer at X Y in the surface of the toplevel titled TITLE
//                           (the topmost with that title), or of the focused surface without one
//   activate TITLE          give that toplevel the keyboard focus, as the shell does on a click
//
// libweston exports the calls an input backend uses, but its installed headers do not declare
// them: the declarations below are libweston 10's.

#define _GNU_SOURCE  // accept4
#include <errno.h>
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor, const char* name);
int weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x, double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key, enum wl_keyboard_key_state state,
                enum weston_key_state_update update);
void notify_pointer_frame(struct weston_seat* seat);
void weston_seat_repick(struct weston_seat* seat);

struct test_seat {
    struct weston_compositor* compositor;
    struct weston_seat seat;
    int listener;
};

struct connection {
    struct test_seat* owner;
    int fd;
    struct wl_event_source* source;
    char line[512];
    size_t length;
};

static struct weston_view* toplevel_view(struct test_seat* test, const char* title) {
    if (title[0] != '\0') {
        struct weston_view* view;
        wl_list_for_each(view, &test->compositor->view_list, link) {
            if (!weston_surface_is_desktop_surface(view->surface)) continue;
            const char* shown = weston_desktop_surface_get_title(weston_surface_get_desktop_surface(view->surface));
            if (shown != NULL && strcmp(shown, title) == 0) return view;
        }
    }
    struct weston_keyboard* keyboard = weston_seat_get_keyboard(&test->seat);
    if (keyboard == NULL || keyboard->focus == NULL || wl_list_empty(&keyboard->focus->views)) return NULL;
    struct weston_view* focused;
    return wl_container_of(keyboard->focus->views.next, focused, surface_link);
}

static int handle(struct test_seat* test, char* request) {
    struct timespec now;
    weston_compositor_get_time(&now);
    int pressed, offset = 0;
    unsigned code;
    double x, y;
    if (sscanf(request, "key %d %u", &pressed, &code) == 2) {
        // A press while no surface has the focus (a window just shown that the shell has not
        // activated yet) would reach nobody: the caller hears "no" and asks again.
        struct weston_keyboard* keyboard = weston_seat_get_keyboard(&test->seat);
        if (pressed && (keyboard == NULL || keyboard->focus == NULL)) return 0;
        notify_key(&test->seat, &now, code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
        return 1;
    }
    if (sscanf(request, "button %d", &pressed) == 1) {
        notify_button(&test->seat, &now, BTN_LEFT,
                      pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&test->seat);
        return 1;
    }
    if (strncmp(request, "activate ", 9) == 0) {
        struct weston_view* view = toplevel_view(test, request + 9);
        if (view == NULL) return 0;
        weston_view_activate_input(view, &test->seat, WESTON_ACTIVATE_FLAG_CLICKED);
        return 1;
    }
    if (sscanf(request, "move %lf %lf %n", &x, &y, &offset) == 2 && offset > 0) {
        struct weston_view* view = toplevel_view(test, request + offset);
        if (view == NULL) return 0;
        float globalX, globalY;
        weston_view_to_global_float(view, (float)x, (float)y, &globalX, &globalY);
        notify_motion_absolute(&test->seat, &now, globalX, globalY);
        // The pointer's focus follows on the next repaint only; the button pressed next must
        // already find its surface.
        weston_seat_repick(&test->seat);
        notify_pointer_frame(&test->seat);
        return 1;
    }
    return 0;
}

static int on_readable(int fd, uint32_t mask, void* data) {
    struct connection* connection = data;
    ssize_t got = (mask & WL_EVENT_READABLE) ? read(fd, connection->line + connection->length,
                                                    sizeof connection->line - 1 - connection->length)
                                             : 0;
    if (got < 0 && errno == EINTR) return 0;
    if (got <= 0) {
        wl_event_source_remove(connection->source);
        close(fd);
        free(connection);
        return 0;
    }
    connection->length += (size_t)got;
    char* end;
    while ((end = memchr(connection->line, '\n', connection->length)) != NULL) {
        *end = '\0';
        const char* answer = handle(connection->owner, connection->line) ? "ok\n" : "no\n";
        if (write(fd, answer, 3) != 3) {}  // a client that stopped reading learns nothing more
        const size_t used = (size_t)(end - connection->line) + 1;
        memmove(connection->line, end + 1, connection->length - used);
        connection->length -= used;
    }
    if (connection->length == sizeof connection->line - 1) connection->length = 0;  // no line that long
    return 0;
}

static int on_connect(int fd, uint32_t mask, void* data) {
    (void)mask;
    struct test_seat* test = data;
    const int client = accept4(fd, NULL, NULL, SOCK_CLOEXEC);
    if (client < 0) return 0;
    struct connection* connection = calloc(1, sizeof *connection);
    if (connection == NULL) {
        close(client);
        return 0;
    }
    connection->owner = test;
    connection->fd = client;
    connection->source = wl_event_loop_add_fd(wl_display_get_event_loop(test->compositor->wl_display), client,
                                              WL_EVENT_READABLE, on_readable, connection);
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    (void)argc;
    (void)argv;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime == NULL) return -1;
    struct test_seat* test = calloc(1, sizeof *test);
    if (test == NULL) return -1;
    test->compositor = compositor;
    weston_seat_init(&test->seat, compositor, "qv-test");
    if (weston_seat_init_pointer(&test->seat) < 0 || weston_seat_init_keyboard(&test->seat, NULL) < 0) return -1;

    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (snprintf(address.sun_path, sizeof address.sun_path, "%s/qv-test-input", runtime) >=
        (int)sizeof address.sun_path)
        return -1;
    test->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (test->listener < 0 || bind(test->listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(test->listener, 4) != 0)
        return -1;
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), test->listener, WL_EVENT_READABLE,
                         on_connect, test);
    return 0;
}
