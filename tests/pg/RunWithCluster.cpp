// pg_cluster_run COMMAND [ARGUMENTS...]: runs the command with a private database cluster
// started for it (ServerCluster), its connection string in VELK_PG_CONNECTION, and stops the
// cluster when the command ends. The exit status is the command's.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ServerCluster.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pg_cluster_run COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    ServerCluster cluster;
    if (!cluster.Problem().empty()) {
        std::fprintf(stderr, "pg_cluster_run: %s\n", cluster.Problem().c_str());
        return 1;
    }
    setenv("VELK_PG_CONNECTION", cluster.Connection().c_str(), 1);
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("pg_cluster_run");
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
