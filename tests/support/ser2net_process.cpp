#include "ser2net_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSer2net = "/usr/sbin/ser2net";
constexpr int kStartLimitMs = 5000;
constexpr int kStartAttempts = 3;

// Whether process `pid` listens on TCP `port`: a listening socket (state
// 0A) in the kernel's tables whose inode is one of the process's files. Never
// by connecting: ser2net opens its device for each connection, and when one
// closes it sets the device back to its own line settings, over those a
// client has set meanwhile. Another test's server on the same port number
// is not this one.
bool listensAs(long pid, int port)
{
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::set<std::string> sockets;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            std::string inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (local.ends_with(wanted) && state == "0A")
                sockets.insert("socket:[" + inode + "]");
        }
    }
    // Its files may go as they are read: the process may end meanwhile.
    std::error_code error;
    for (fs::directory_iterator file("/proc/" + std::to_string(pid) + "/fd", error);
         !error && file != fs::directory_iterator(); file.increment(error))
        if (sockets.contains(fs::read_symlink(file->path(), error).string()))
            return true;
    return false;
}

} // namespace

std::vector<int> freeLoopbackPorts(std::size_t count)
{
    // All bound at once, so that no two are the same.
    std::vector<int> sockets;
    std::vector<int> ports;
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd >= 0)
            sockets.push_back(fd);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd < 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            break;
        ports.push_back(ntohs(address.sin_port));
    }
    for (const int fd : sockets)
        ::close(fd);
    if (ports.size() < count)
        throw std::runtime_error("no free loopback port");
    return ports;
}

int freeLoopbackPort() { return freeLoopbackPorts(1).front(); }

std::string Ser2netProcess::missing()
{
    return fs::exists(kSer2net) ? ""
                                : std::string(kSer2net) + " is not installed (Debian's ser2net)";
}

Ser2netProcess::Ser2netProcess(const std::string& device, const std::string& deviceLine)
{
    static std::atomic<int> counter{0};
    m_config = (fs::temp_directory_path() / ("tarnellcd-ser2net-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(counter++) + ".yaml"))
                   .string();
    // A port free when chosen may be another program's by the time ser2net
    // asks for it: then once more on others.
    std::string why;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (start(device, deviceLine, why))
            return;
        m_program.reset();
    }
    throw std::runtime_error(why);
}

bool Ser2netProcess::start(const std::string& device, const std::string& deviceLine,
                           std::string& why)
{
    const std::vector<int> ports = freeLoopbackPorts(2);
    m_telnetPort = ports[0];
    m_rawPort = ports[1];
    std::ofstream(m_config) << "%YAML 1.1\n---\n"
                            << "connection: &telnet\n"
                            << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << m_telnetPort << "\n"
                            << "  connector: serialdev," << device << "," << deviceLine
                            << ",local\n"
                            << "connection: &raw\n"
                            << "  accepter: tcp,127.0.0.1," << m_rawPort << "\n"
                            << "  connector: serialdev," << device << ",9600n81,local\n";
    // -n: in the foreground, ended by its pid; -u: no lock files.
    m_program = std::make_unique<RunningProgram>(
        std::vector<std::string>{kSer2net, "-n", "-u", "-c", m_config, "-P", m_config + ".pid"});
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
    while (!listensAs(m_program->pid(), m_telnetPort) || !listensAs(m_program->pid(), m_rawPort)) {
        m_program->wait(0);
        if (m_program->pid() < 0) {
            why = "ser2net ended as it started: " + m_program->err();
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            why = "ser2net did not listen on ports " + std::to_string(m_telnetPort) + " and " +
                  std::to_string(m_rawPort) + " within 5 s: " + m_program->err();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Ser2netProcess::~Ser2netProcess()
{
    m_program.reset();
    std::error_code ignored;
    fs::remove(m_config, ignored);
    fs::remove(m_config + ".pid", ignored);
}

std::string Ser2netProcess::rfc2217() const
{
    return "rfc2217://127.0.0.1:" + std::to_string(m_telnetPort);
}

std::string Ser2netProcess::socket() const
{
    return "socket://127.0.0.1:" + std::to_string(m_rawPort);
}

void Ser2netProcess::kill() { m_program->end(SIGKILL); }

std::string Ser2netProcess::err() const { return m_program->err(); }

} // namespace tarnellcd::test
