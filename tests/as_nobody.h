// Runs a check as the unprivileged user "nobody", for tests where file
// permissions matter: root reads and replaces any file, so a test run as
// root would pass whatever the game does.
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace as_nobody {

// The child's exit status of check() run without root's privileges (in a
// forked child when this process is root, else right here); -1 when that
// is not possible, with the reason in *why.
template <typename Check>
int Run(Check check, std::string* why) {
    if (geteuid() != 0) return check();
    const passwd* pw = getpwnam("nobody");
    if (!pw) {
        *why = "there is no user nobody to drop to";
        return -1;
    }
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        *why = "fork failed";
        return -1;
    }
    if (pid == 0) {
        if (setgid(gid) != 0 || setuid(uid) != 0) _exit(250);
        if (geteuid() == 0) _exit(250);
        // The build folder may lie inside one only root may enter (a
        // package build's private folder): then the check cannot run.
        char here[4096];
        if (!getcwd(here, sizeof here) || access(here, R_OK | X_OK) != 0) _exit(251);
        std::fflush(nullptr);
        _exit(check());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        *why = "the child did not exit normally";
        return -2;
    }
    if (WEXITSTATUS(status) == 250) {
        *why = "setuid to nobody was refused";
        return -1;
    }
    if (WEXITSTATUS(status) == 251) {
        *why = "the user nobody may not enter the test's folder";
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace as_nobody
