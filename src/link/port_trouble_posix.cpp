#include "link/port_trouble_system.h"

#include "language/translate.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// Where the port lives, as the serial link resolves a bare name.
fs::path devicePath(const std::string& port)
{
    return port.find('/') == std::string::npos ? fs::path("/dev") / port : fs::path(port);
}

std::string programOf(const std::string& pid)
{
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? std::string(tr_("another program"))
                        : fill(tr_("'{1}' (pid {2})"), {name, pid});
}

// The holder from the serial lock file (named as Qt Serial Port names it:
// the path without "/dev/", slashes as underscores), or from the open files
// of the processes this user may look at; none where neither tells.
std::optional<std::string> holderOf(const fs::path& device)
{
    std::string lockName = device.string();
    if (lockName.rfind("/dev/", 0) == 0)
        lockName.erase(0, 5);
    for (char& c : lockName)
        if (c == '/')
            c = '_';
    std::ifstream lock("/var/lock/LCK.." + lockName);
    std::string pid;
    if (lock >> pid)
        return programOf(pid);
    std::error_code error;
    const fs::path real = fs::weakly_canonical(device, error); // through a by-id symlink
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos ||
            name == std::to_string(getpid()))
            continue;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", error))
            if (fs::read_symlink(fd.path(), error) == real)
                return programOf(name);
    }
    return std::nullopt;
}

} // namespace

std::string systemPortTrouble(const std::string& port)
{
    const fs::path device = devicePath(port);
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0)
        return fill(tr_("port {1} not found: no device {2} (is the adapter plugged in? "
                        "`tarnellcd-cli ports` lists the ports)"),
                    {port, device.string()});
    if (!S_ISCHR(info.st_mode))
        return fill(tr_("port {1}: {2} is not a serial device"), {port, device.string()});
    if (::access(device.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
        const group* owner = ::getgrgid(info.st_gid);
        const std::string name = owner ? owner->gr_name : std::to_string(info.st_gid);
        return fill(tr_("port {1}: permission denied; the device belongs to group '{2}': join it "
                        "with `sudo usermod -aG {2} $USER`, then log in again"),
                    {port, name});
    }
    // Opened again as the link opened it (which, as any open of a serial
    // port, may raise DTR and RTS for a moment): a character device that
    // opens but is no terminal (/dev/null) failed the line's set-up, not the
    // open; a terminal held is named with its holder where the system tells;
    // one that opens now and nobody holds was freed meanwhile.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const int why = errno;
    const bool terminal = fd >= 0 && ::isatty(fd) == 1;
    if (fd >= 0)
        ::close(fd);
    if (fd >= 0 && !terminal)
        return fill(tr_("port {1}: {2} is not a serial device"), {port, device.string()});
    if (const auto holder = holderOf(device))
        return fill(tr_("port {1} is busy: held by {2}"), {port, *holder});
    if (fd < 0 && why != EBUSY)
        return fill(tr_("port {1}: {2}"), {port, std::strerror(why)});
    if (fd < 0)
        return fill(tr_("port {1} is busy: held by {2}"), {port, tr_("another program")});
    return fill(tr_("port {1} could not be opened a moment ago, but opens now: try again"), {port});
}

} // namespace tarnellcd
