/* Presses keys by their place on a keyboard with a real xkb layout, on a wlroots compositor.
 *
 * wtype uploads a key map of its own that holds only the symbols it types, so the place a key
 * arrives on says nothing. This client loads the keymap of a real layout (cz by default), as the
 * compositor gives a physical keyboard, and sends keys by their place: the xkb key names of the
 * positions ("AE02" is the number row's second key, "KP5" the keypad's middle), or "sym:c" for
 * the key that gives that symbol unshifted in the layout, as a student types it.
 *
 *   layout-keys [-l LAYOUT] KEY...
 *   layout-keys [-l LAYOUT] -      keys read one a line from stdin, "ok" written after each
 *
 * With "-" the keyboard stays as long as stdin is open, as a physical keyboard stays plugged in.
 * That matters on a headless compositor: a seat whose only keyboard comes and goes with each
 * client loses its keyboard between them, and a program re-binding it misses the next keys.
 */
#define _GNU_SOURCE
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

static struct wl_seat *seat;
static struct zwp_virtual_keyboard_manager_v1 *manager;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

/* The keycode of the key named by place, or of the key typing `sym` on its first level. */
static xkb_keycode_t find_key(struct xkb_keymap *keymap, const char *arg)
{
    if (strncmp(arg, "sym:", 4) != 0)
        return xkb_keymap_key_by_name(keymap, arg);
    const xkb_keysym_t wanted = xkb_keysym_from_name(arg + 4, XKB_KEYSYM_NO_FLAGS);
    for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap); k <= xkb_keymap_max_keycode(keymap); ++k) {
        const xkb_keysym_t *syms = NULL;
        if (xkb_keymap_key_get_syms_by_level(keymap, k, 0, 0, &syms) == 1 && syms[0] == wanted)
            return k;
    }
    return XKB_KEYCODE_INVALID;
}

static int press(struct wl_display *display, struct zwp_virtual_keyboard_v1 *keyboard,
                 struct xkb_keymap *keymap, const char *name, const char *layout)
{
    const xkb_keycode_t key = find_key(keymap, name);
    if (key == XKB_KEYCODE_INVALID) {
        fprintf(stderr, "layout-keys: no key %s in layout %s\n", name, layout);
        return 1;
    }
    /* Wayland numbers keys by their Linux input code, xkb by that code + 8. */
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), key - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_roundtrip(display);
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), key - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
    return 0;
}

int main(int argc, char **argv)
{
    const char *layout = "cz";
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-l") == 0) {
        layout = argv[2];
        first = 3;
    }
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "layout-keys: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        fprintf(stderr, "layout-keys: the compositor offers no virtual keyboard\n");
        return 1;
    }

    struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const struct xkb_rule_names names = {"evdev", "pc105", layout, "", ""};
    struct xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        fprintf(stderr, "layout-keys: no keymap for layout %s\n", layout);
        return 1;
    }
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("layout-keys", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size) {
        perror("layout-keys");
        return 1;
    }

    struct zwp_virtual_keyboard_v1 *keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    wl_display_roundtrip(display);

    int status = 0;
    if (first < argc && strcmp(argv[first], "-") == 0) {
        char line[128];
        while (fgets(line, sizeof line, stdin)) {
            line[strcspn(line, "\r\n")] = '\0';
            if (line[0] && press(display, keyboard, keymap, line, layout) != 0)
                status = 1;
            printf("ok\n");
            fflush(stdout);
        }
    } else {
        for (int i = first; i < argc; ++i)
            if (press(display, keyboard, keymap, argv[i], layout) != 0)
                status = 1;
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    free(text);
    close(fd);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
    return status;
}
