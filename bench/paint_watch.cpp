// Starts a program and prints the milliseconds from its start until the
// first frame is painted into its first top-level window, and its peak
// resident memory (kB) at that moment. The paint is seen through the X
// DAMAGE extension, set on each top-level window as it is created, so that
// no paint comes before the watch. Gives up after 10 s. Used by
// bench/startup.sh. Usage: paint_watch PROGRAM [ARGS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

extern char** environ;

namespace {

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The next event, or nullptr once `deadline` has passed.
xcb_generic_event_t* nextEvent(xcb_connection_t* x, std::chrono::steady_clock::time_point deadline)
{
    while (true) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(x))
            return event;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(x))
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: paint_watch PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "paint_watch: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "paint_watch: the X server has no DAMAGE extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "paint_watch: cannot start %s\n", argv[1]);
        return 1;
    }
    std::set<xcb_window_t> mapped;
    double paintedMs = -1;
    long peakKb = -1;
    const auto deadline = start + std::chrono::seconds(10);
    while (xcb_generic_event_t* event = nextEvent(x, deadline)) {
        const int type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (!created->override_redirect) {
                xcb_damage_create(x, xcb_generate_id(x), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(x);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            mapped.insert(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY &&
                   mapped.count(reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable)) {
            paintedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            peakKb = peakResidentKb(pid);
        }
        free(event);
        if (paintedMs >= 0)
            break;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(x);
    if (paintedMs < 0) {
        std::fprintf(stderr, "paint_watch: %s painted no window within 10 s\n", argv[1]);
        return 1;
    }
    std::printf("%.1f %ld\n", paintedMs, peakKb);
    return 0;
}
