// Child processes for the store's tests: several copies of the game started at
// the same moment, and one copy run as a user without root's power over file
// permissions. A child never reports through GoogleTest; it answers by its exit
// code or a text, and the test checks that in the parent.
#pragma once

#include <csignal>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace td {

// Runs body(0) ... body(count - 1), each in a child process, all held at a start
// line and released together. Returns each child's exit code, or 128 + the signal
// that ended it.
inline std::vector<int> RunTogether(int count, const std::function<int(int)>& body) {
    int startLine[2];
    if (pipe(startLine) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t child = fork();
        if (child == 0) {
            close(startLine[1]);
            char c;
            // Returns once the parent closes its end: every child is forked by then.
            while (read(startLine[0], &c, 1) > 0) {
            }
            _exit(body(i));
        }
        children.push_back(child);
    }
    close(startLine[0]);
    close(startLine[1]);
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            codes.push_back(-1);
            continue;
        }
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return codes;
}

// True when file permissions bind this process; root is not held back by them.
inline bool PermissionsBind() { return geteuid() != 0; }

// What a child run by RunAsOrdinaryUser gave back: its exit code (0 when body
// ran to the end, kCannotChangeUser, or 128 + the signal that ended it) and text.
struct ChildAnswer {
    static constexpr int kCannotChangeUser = 3;
    int exitCode = -1;
    std::string text;
};

// Runs body in a child process that permissions bind (root becomes "nobody",
// uid 65534, first) and returns the text it gave back.
inline ChildAnswer RunAsOrdinaryUser(const std::function<std::string()>& body) {
    ChildAnswer answer;
    int channel[2];
    if (pipe(channel) != 0) return answer;
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Supplementary groups first: they would keep root's group rights.
        if (!PermissionsBind() && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(ChildAnswer::kCannotChangeUser);
        std::string text = body();
        for (size_t done = 0; done < text.size();) {
            ssize_t n = write(channel[1], text.data() + done, text.size() - done);
            if (n <= 0) _exit(4);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) answer.text.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child)
        answer.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return answer;
}

}  // namespace td
