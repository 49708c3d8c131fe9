// A fresh folder for one test's store file, removed again when the test ends,
// and what the tests read back from it.
#pragma once

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace td {

struct StoreTestFolder {
    std::filesystem::path dir;
    std::string path;

    StoreTestFolder() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Typed suites have a '/' in their name; the folder name must stay one level.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir = std::filesystem::temp_directory_path() / ("td-store-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "store.sqlite").string();
    }
    ~StoreTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The names of the files in the folder, sorted.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The files that a damaged store was moved to (their journals not counted).
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> aside;
        for (auto& name : FileNames())
            if (name.find(".unreadable-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm") &&
                !name.ends_with("-journal"))
                aside.push_back((dir / name).string());
        return aside;
    }
    // The store file as an earlier run of the game left it, holding `values`; false when that failed.
    static bool SaveEarlierRun(const std::string& file, const StoreValues& values) {
        LogBook quiet;
        quiet.echo = false;
        auto earlier = SqliteStore::Open(file, quiet);
        for (auto& [key, value] : values) {
            if (auto* i = std::get_if<int>(&value))
                earlier->SetInt(key, *i);
            else
                earlier->SetString(key, std::get<std::string>(value));
        }
        return earlier->Save();
    }
    static std::string ReadBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;
};

}  // namespace td
