// pg_cluster_run COMMAND [ARGUMENTS...]: runs the command with a private database cluster
// started for it (ServerCluster), its connection string in VELK_PG_CONNECTION, and stops the
// cluster when the command ends. The exit status is the command's.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ServerCluster.h"

namespace {

pid_t command = -1;

// An interrupt or a time limit's signal goes to the command; the cluster is stopped and its
// folder removed once the command has ended, as at a normal end.
void PassOn(int signal)
{
    if (command > 0)
        kill(command, signal);
}

} // namespace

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
    struct sigaction passOn {};
    passOn.sa_handler = PassOn;
    sigemptyset(&passOn.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &passOn, nullptr);
    command = fork();
    if (command == 0) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::signal(signal, SIG_DFL);
        execvp(argv[1], argv + 1);
        std::perror("pg_cluster_run");
        _exit(127);
    }
    if (command < 0)
        return 1;
    int status = 0;
    pid_t ended = -1;
    do
        ended = waitpid(command, &status, 0);
    while (ended < 0 && errno == EINTR);
    if (ended != command)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
