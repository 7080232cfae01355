// The private database cluster of a test program: made, started, connected to and stopped.

#include "ServerCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef VELK_PG_BINDIR
#error "VELK_PG_BINDIR names the server's programs"
#endif

namespace {

constexpr const char* SuperUser = "velk";
constexpr auto StartLimit = std::chrono::seconds(60);

// Polls because waitpid has no time limit of its own. True means the child has been reaped and its
// status filled in; on false the pid still stands, so the destructor can send it a stronger
// signal.
bool WaitForExit(pid_t pid, std::chrono::seconds limit, int* status)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

// Each failing step sets the problem text and returns rather than throws, so the object still
// exists and its destructor clears up whatever was made so far.
ServerCluster::ServerCluster() : userId(getuid()), groupId(getgid())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-pg-XXXXXX").string();
    // mkdtemp replaces the Xs in place, hence the writable string. The folder member is set only
    // after success, so an empty one means there is nothing to remove.
    if (!mkdtemp(pattern.data())) {
        problem = "cannot make a temporary folder";
        return;
    }
    folder = pattern;
    if (geteuid() == 0) {
        const passwd* user = getpwnam("postgres");
        if (!user) {
            problem = "running as root, and there is no postgres user to run the cluster as";
            return;
        }
        userId = user->pw_uid;
        groupId = user->pw_gid;
        // mkdtemp makes the folder for its owner alone, so without this the postgres user could
        // not create the data directory in it.
        if (chown(folder.c_str(), userId, groupId) != 0) {
            problem = "cannot give the temporary folder to the postgres user";
            return;
        }
    }
    const std::string data = folder + "/data";
    const std::string initdb = std::string(VELK_PG_BINDIR) + "/initdb";
    const char* initArguments[] = {initdb.c_str(), "-D", data.c_str(), "-A", "trust", "-U", SuperUser, "-E", "UTF8",
                                   "--locale=C", "--no-sync", nullptr};
    pid_t init = Spawn(initArguments, folder + "/initdb.log");
    int status = 0;
    // Exit statuses 126 and 127 from Spawn, for a failed change of user or exec, count as an
    // initdb failure here too.
    if (init < 0 || waitpid(init, &status, 0) != init || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = "initdb failed: " + LogText(folder + "/initdb.log");
        return;
    }
    const std::string postgres = std::string(VELK_PG_BINDIR) + "/postgres";
    // The socket goes into the same folder that Connection() names as host; the two must agree.
    const char* serverArguments[] = {postgres.c_str(), "-D", data.c_str(), "-k", folder.c_str(), "-c", "listen_addresses=",
                                     "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off", nullptr};
    server = Spawn(serverArguments, folder + "/server.log");
    if (server < 0) {
        problem = "cannot start the server";
        return;
    }
    const std::string ping = Connection();
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    while (PQping(ping.c_str()) != PQPING_OK) {
        // Looking for an early exit on each round reports a failed start at once instead of after
        // the 60 seconds.
        if (waitpid(server, &status, WNOHANG) == server) {
            // The pid is reaped and may be reused, so the destructor must not signal it.
            server = -1;
            problem = "the server stopped at its start: " + LogText(folder + "/server.log");
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            problem = "the server did not start in time: " + LogText(folder + "/server.log");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ServerCluster::~ServerCluster()
{
    if (server > 0) {
        int status = 0;
        // Fast shutdown; an immediate one when that hangs.
        kill(server, SIGINT);
        if (!WaitForExit(server, std::chrono::seconds(30), &status)) {
            kill(server, SIGQUIT);
            WaitForExit(server, std::chrono::seconds(10), &status);
        }
    }
    if (!folder.empty()) {
        // With an error code remove_all reports failures there instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

std::string ServerCluster::Connection(const std::string& database) const
{
    // libpq takes a host that begins with a slash as a socket directory: "host=/tmp/velk-pg-Ab12Cd
    // user=velk dbname=postgres".
    return "host=" + folder + " user=" + SuperUser + " dbname=" + database;
}

pid_t ServerCluster::Spawn(const char* const* arguments, const std::string& log) const
{
    pid_t child = fork();
    if (child != 0)
        return child;
    int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output >= 0) {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        close(output);
    }
    if (geteuid() == 0 && userId != 0) {
        // The groups go first, since after setuid the process no longer has the right to change
        // them.
        if (setgroups(0, nullptr) != 0 || setgid(groupId) != 0 || setuid(userId) != 0)
            _exit(126);
    }
    // A test program that dies without stopping the server (killed at a time limit) takes it
    // along: an immediate shutdown. Set after the change of user, which clears it.
    prctl(PR_SET_PDEATHSIG, SIGQUIT);
    execv(arguments[0], const_cast<char* const*>(arguments));
    // _exit skips the static destructors and stdio buffers copied from the parent, which are the
    // parent's to run and flush.
    _exit(127);
}

std::string ServerCluster::LogText(const std::string& log) const
{
    std::ifstream file(log);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ServerCluster& TheCluster()
{
    // Built at the first call and destroyed at normal program exit, which stops the server.
    static ServerCluster cluster;
    return cluster;
}
