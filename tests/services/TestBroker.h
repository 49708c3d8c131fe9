// A mosquitto broker of the test's own: a free port on 127.0.0.1, a config file in
// a fresh folder (that listener, anonymous clients allowed), started and stopped by
// the test, and messages published with mosquitto_pub.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Runs mosquitto and mosquitto_pub as child processes around one port and one folder. The
// constructor picks the port and writes the config, Start spawns the broker and polls the port,
// Publish hands a message to a separate client process, and Stop ends the broker. Port and folder
// last as long as the object, so after Stop a new Start brings the broker back at the same
// address.
extern char** environ;

namespace td {

class TestBroker {
public:
    TestBroker() {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for brokers within one program.
        dir_ = std::filesystem::temp_directory_path() / ("td-broker-" + std::to_string(getpid()) + "-" + std::to_string(++count_));
        std::filesystem::create_directories(dir_);
        port_ = FreePort();
        std::ofstream(dir_ / "mosquitto.conf") << "listener " << port_ << " 127.0.0.1\nallow_anonymous true\npersistence false\n";
    }
    ~TestBroker() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // Starts the broker and waits until it takes connections.
    void Start() {
        std::string conf = (dir_ / "mosquitto.conf").string();
        pid_ = Spawn({"mosquitto", "-c", conf});
        // Sleeps at most 300 times 10 ms, about 3 seconds. A failed ASSERT below leaves only
        // Start, not the test that called it.
        for (int i = 0; i < 300 && !Listening(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(Listening()) << "mosquitto did not start on port " << port_;
    }
    void Stop() {
        // Makes a second Stop do nothing, as when the destructor follows a test's own Stop; kill
        // with -1 would signal every process it may reach.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Reaps the child, so the old broker has ended before a new Start binds the same port.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Publishes `payload` on `topic` and waits for mosquitto_pub to finish.
    void Publish(const std::string& payload, const std::string& topic = "all") {
        std::string file = (dir_ / "payload").string();
        std::ofstream(file, std::ios::binary) << payload;
        // With QoS 1 mosquitto_pub waits for the broker's acknowledgement before it ends normally.
        // The file carries the payload byte for byte.
        pid_t pub = Spawn({"mosquitto_pub", "-h", "127.0.0.1", "-p", std::to_string(port_), "-t", topic, "-q", "1", "-f", file});
        int status = 0;
        waitpid(pub, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "mosquitto_pub failed";
    }

private:
    static pid_t Spawn(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << args[0];
        return pid;
    }
    static int FreePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address asks for port 0, so the kernel chooses a free one and getsockname
        // reads it back.
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        close(s);
        return ntohs(a.sin_port);
    }
    bool Listening() const {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        return ok;
    }
    static inline int count_ = 0;
    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace td
