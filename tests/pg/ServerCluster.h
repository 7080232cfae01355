#pragma once

// A private, throwaway database cluster for one test program: initdb into a fresh temporary
// folder, the server listening on a Unix socket in that folder only (no TCP), stopped by its
// own pid and the folder removed when the object goes. initdb refuses to run as root, so
// under root the cluster runs as the unprivileged `postgres` user; otherwise as the caller.

#include <string>
#include <sys/types.h>

class ServerCluster {
public:
    // Starts the cluster; on failure Problem() says why (with the server's log).
    ServerCluster();
    ~ServerCluster();
    ServerCluster(const ServerCluster&) = delete;
    ServerCluster& operator=(const ServerCluster&) = delete;

    const std::string& Problem() const { return problem; }
    // A libpq connection string to the cluster's `postgres` database as its superuser.
    std::string Connection(const std::string& database = "postgres") const;
    const std::string& Folder() const { return folder; }

private:
    // Runs `arguments` as the cluster's user, output to `log`; the child's pid.
    pid_t Spawn(const char* const* arguments, const std::string& log) const;
    std::string LogText(const std::string& log) const;

    std::string folder;
    std::string problem;
    pid_t server = -1;
    uid_t userId;
    gid_t groupId;
};

// The one cluster of this test program, started at its first use.
ServerCluster& TheCluster();
