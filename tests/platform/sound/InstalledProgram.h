// Runs the built program from a folder of the test's own making: a copy laid out as
// an install (bin/thumbduel beside share/thumbduel/assets/) with the sound bank the
// test writes, or no bank at all. The program runs as a child process with a time
// limit (it is killed past it), its stderr in a file, and, in builds without the
// address sanitizer, a cap on its memory, so a broken build fails the test instead
// of hanging it or filling the machine.
#pragma once

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace td::testing {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name) {
        path_ = fs::temp_directory_path() / ("td-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where an installed program keeps its sound bank, relative to the install prefix.
inline fs::path InstalledBankPath(const fs::path& prefix) { return prefix / "share/thumbduel/assets/soundbank.json"; }

// Puts a built file at `to` (a hard link when the folders share a file system,
// else a copy).
inline void PlaceFile(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Puts the built program at prefix/bin/thumbduel, and its window backend, when the
// build has one, at prefix/lib/thumbduel/; returns the program's path.
inline fs::path PlaceProgram(const fs::path& prefix) {
    fs::path program = prefix / "bin" / "thumbduel";
    PlaceFile(TD_BINARY, program);
    fs::path module = fs::path(TD_BINARY).parent_path() / "libthumbduel-desktop.so";
    if (fs::exists(module)) PlaceFile(module, prefix / "lib/thumbduel" / module.filename());
    return program;
}

struct ProgramLaunch {
    fs::path program;
    std::vector<std::string> args;
    fs::path workingDir = fs::temp_directory_path();
    // Set on top of the test's own environment.
    std::vector<std::pair<std::string, std::string>> env;
    fs::path stderrFile;
};

struct ProgramResult {
    bool timedOut = false;
    int exitCode = -1;  // -1 unless the program exited by itself
    int signal = 0;     // the signal that ended it, if one did
    double seconds = 0;
    std::string err;    // what it wrote to stderr
};

// A running child process.
class ChildProgram {
public:
    explicit ChildProgram(ProgramLaunch launch) : launch_(std::move(launch)) {
        if (launch_.stderrFile.empty()) launch_.stderrFile = launch_.workingDir / "stderr.txt";
        // Everything the child needs is made before the fork: after it, only calls
        // that are safe between fork and exec.
        std::vector<std::string> argText{launch_.program.string()};
        argText.insert(argText.end(), launch_.args.begin(), launch_.args.end());
        // The test's environment, then the launch's settings, a later one replacing an earlier.
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
        for (auto& [k, v] : launch_.env) {
            std::erase_if(envText, [&k](const std::string& entry) { return entry.rfind(k + "=", 0) == 0; });
            envText.push_back(k + "=" + v);
        }
        std::vector<char*> argv, envp;
        for (auto& a : argText) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string cwd = launch_.workingDir.string(), errPath = launch_.stderrFile.string();
        start_ = std::chrono::steady_clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int null = ::open("/dev/null", O_RDWR);
            if (err < 0 || null < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(err, 2);
#ifndef __SANITIZE_ADDRESS__
            // 3 GiB of address space is plenty for the game and stops a runaway read.
            rlimit cap{3ull << 30, 3ull << 30};
            ::setrlimit(RLIMIT_AS, &cap);
#endif
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~ChildProgram() {
        if (pid_ > 0 && !reaped_) Wait(0);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    void Signal(int sig) const {
        if (pid_ > 0 && !reaped_) ::kill(pid_, sig);
    }
    std::string ErrSoFar() const { return ReadText(launch_.stderrFile); }
    // Waits until stderr holds `text`; false when the program ended or time ran out first.
    bool WaitForErr(const std::string& text, double timeoutSeconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ErrSoFar().find(text) != std::string::npos) return true;
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                reaped_ = true;
                return ErrSoFar().find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Waits for the end, killing the program once `timeoutSeconds` have passed.
    ProgramResult Wait(double timeoutSeconds) {
        ProgramResult r;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (!reaped_) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                reaped_ = true;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                r.timedOut = true;
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status_, 0);
                reaped_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (!r.timedOut && WIFEXITED(status_)) r.exitCode = WEXITSTATUS(status_);
        if (WIFSIGNALED(status_)) r.signal = WTERMSIG(status_);
        r.err = ErrSoFar();
        return r;
    }

private:
    ProgramLaunch launch_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::chrono::steady_clock::time_point start_;
};

inline ProgramResult RunProgram(const ProgramLaunch& launch, double timeoutSeconds) {
    ChildProgram child(launch);
    return child.Wait(timeoutSeconds);
}

// The JSON report the program wrote, or null when there is none.
inline nlohmann::json ReadReport(const fs::path& file) {
    return nlohmann::json::parse(ReadText(file), nullptr, false);
}

// Times `eventName` was posted in a headless report (0 when none or no report).
inline int PostsOf(const nlohmann::json& report, const std::string& eventName) {
    if (!report.is_object()) return 0;
    return report.value(nlohmann::json::json_pointer("/soundsPosted/byEvent/" + eventName), 0);
}

// Entries logged at `level` ("info", "warning", "error") by a run; -1 with no report.
inline int LogCount(const nlohmann::json& report, const std::string& level) {
    if (!report.is_object()) return -1;
    return report.value(nlohmann::json::json_pointer("/log/" + level), -1);
}

// The window mode's drivers for a machine without a display or sound card.
inline std::vector<std::pair<std::string, std::string>> WindowlessDrivers() {
    return {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
}

}  // namespace td::testing
